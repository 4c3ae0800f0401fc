// pegfall-synth OUTDIR: writes the game's sound clips as WAV files.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "engine/storage/write_file_atomically.h"
#include "tools/synth/sounds.h"
#include "tools/synth/wav.h"

int main(int argc, char** argv) {
  CLI::App cli("Synthesises pegfall's sound clips (16-bit mono 44.1 kHz WAV)", "pegfall-synth");
  std::filesystem::path outDir;
  cli.add_option("OUTDIR", outDir, "folder to write the .wav files to (created if missing)")->required();
  // On bad arguments or a help request this macro returns from main with the parser's exit code.
  CLI11_PARSE(cli, argc, argv);

  std::error_code ec;
  // A folder that already exists is no error, and failures arrive in ec instead of as an
  // exception.
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    std::cerr << "pegfall-synth: cannot create " << outDir.string() << ": " << ec.message() << "\n";
    return 1;
  }
  for (const synth::Clip& clip : synth::AllClips()) {
    std::filesystem::path file = outDir / (clip.name + ".wav");
    engine::WriteResult result = engine::WriteFileAtomically(file, synth::EncodeWav(clip.samples));
    // Stops at the first failure; clips written before it stay in the folder.
    if (!result) {
      std::cerr << "pegfall-synth: " << result.error << "\n";
      return 1;
    }
    // Printed only after the write succeeded.
    std::cout << file.string() << "\n";
  }
  return 0;
}
