#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace engine {

/// The SDL_mixer side of AudioService: decoded clips, a pool of one-shot
/// channels and one reserved channel for the music. Volumes are 0–1.
class MixerBackend {
 public:
  /// Opens the audio device; null (with a warning saying why) when it cannot.
  static std::unique_ptr<MixerBackend> Open();
  ~MixerBackend();
  MixerBackend(const MixerBackend&) = delete;
  MixerBackend& operator=(const MixerBackend&) = delete;

  /// Decodes `file` as clip `name`; empty on success, otherwise why not.
  std::string Load(const std::string& name, const std::filesystem::path& file);
  void Play(std::string_view name, float volume);
  void StartMusic(std::string_view name, float volume);
  void StopMusic();
  void SetMusicVolume(float volume);
  void SetMasterVolume(float volume);

 private:
  MixerBackend() = default;
  Mix_Chunk* Find(std::string_view name) const;

  std::map<std::string, Mix_Chunk*, std::less<>> mChunks;
};

}  // namespace engine
