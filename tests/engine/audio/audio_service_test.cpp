/*
 * Exercises the audio service with both of its backends. The default App is headless and gets the
 * null backend, which plays nothing but records one-shots, so tests can compare names and volumes.
 * An App from Windowed() opens SDL_mixer, and there the tests ask the mixer itself about channels
 * and volume. In either case clips must be loaded with LoadClips() before they can be played, and
 * warnings are caught through a log sink that has to exist before the call under test.
 */
#include "engine/audio/audio_service.h"

#include <SDL_mixer.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "engine/app/app.h"
#include "engine/app/log.h"
#include "tests/engine/device/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::FloatEq;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::ScopedEnv;
using pegtest::TempFolder;
using pegtest::WriteFile;

// The tests need PEGFALL_SOURCE_DIR to name the root of the source tree.
std::filesystem::path ShippedSounds() { return std::filesystem::path(std::getenv("PEGFALL_SOURCE_DIR")) / "assets/sounds"; }

const char* const kShippedClips[] = {"coin1", "coin2", "coin3", "dollar", "click", "ball_hit", "music_loop"};

/// Warnings logged while alive.
struct Warnings {
  std::vector<std::string> lines;
  // The sink captures this, so the object has to stay where it was created. It comes after the
  // vector so that it is destroyed first.
  ScopedLogSink sink{[this](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) lines.emplace_back(line);
  }};
};

// Matches a recorded one-shot by name and volume; FloatEq allows for rounding, and never matches
// NaN.
auto Sound(const char* name, float volume) {
  return AllOf(Field(&PlayedSound::name, name), Field(&PlayedSound::volume, FloatEq(volume)));
}

TEST(AudioService, HeadlessRecordsOneShotsWithTheirVolumeClamped) {
  App app;
  auto& audio = app.Get<AudioService>();
  ASSERT_TRUE(audio.NullBackend());
  audio.LoadClips(ShippedSounds());
  for (const char* clip : kShippedClips) EXPECT_TRUE(audio.HasClip(clip)) << clip;

  audio.PlayOneShot("coin1");
  audio.PlayOneShot("coin2", 0.25f);
  audio.PlayOneShot("click", 3);
  audio.PlayOneShot("click", -1);
  // NaN needs its own handling because it fails every comparison and would slip through an
  // ordinary clamp; it has to end up as silence.
  audio.PlayOneShot("dollar", NAN);

  EXPECT_THAT(audio.Played(), ElementsAre(Sound("coin1", 1), Sound("coin2", 0.25f), Sound("click", 1),
                                          Sound("click", 0), Sound("dollar", 0)));
  audio.ClearPlayed();
  EXPECT_THAT(audio.Played(), IsEmpty());
}

// One more sound than the limit pushes out the oldest entry, so the size stays at the limit and
// the newest is last. Without a bound the record would grow for as long as a headless app runs.
TEST(AudioService, HeadlessKeepsOnlyTheLatestOneShots) {
  App app;
  auto& audio = app.Get<AudioService>();
  audio.LoadClips(ShippedSounds());
  for (std::size_t i = 0; i < AudioService::kPlayedKept; ++i) audio.PlayOneShot("coin1");
  audio.PlayOneShot("dollar");
  ASSERT_EQ(audio.Played().size(), AudioService::kPlayedKept);
  EXPECT_EQ(audio.Played().back().name, "dollar");
  EXPECT_EQ(audio.Played().front().name, "coin1");
}

// The report is kept per clip name and shared by one-shots and music: three requests for "coin9"
// give a single warning. The later "coin1" shows that a miss does not disturb what follows, and a
// failed PlayMusic() leaves no music name behind.
TEST(AudioService, AClipThatIsNotLoadedIsSkippedAndReportedOnce) {
  App app;
  auto& audio = app.Get<AudioService>();
  audio.LoadClips(ShippedSounds());
  Warnings warnings;

  audio.PlayOneShot("coin9");
  audio.PlayOneShot("coin9");
  audio.PlayMusic("coin9");
  audio.PlayOneShot("coin1");

  EXPECT_THAT(warnings.lines, ElementsAre(HasSubstr("\"coin9\"")));
  EXPECT_THAT(audio.Played(), ElementsAre(Sound("coin1", 1)));
  EXPECT_EQ(audio.Music(), "");
}

TEST(AudioService, AMissingClipFolderIsAnErrorThatNamesIt) {
  TempFolder folder;
  WriteFile(folder / "a-file", "");
  App app;
  // Both a path that does not exist and one that is a plain file must throw, with the path in the
  // message.
  for (auto path : {folder / "no-such-folder", folder / "a-file"}) {
    try {
      app.Get<AudioService>().LoadClips(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(path.string()));
    }
  }
}

// The extension is compared without regard to case, but the clip name keeps its own, as in
// "Jingle". A directory is skipped even if its name ends in .wav. Two files with the same stem
// give one clip and one warning.
TEST(AudioService, ClipsAreTheWavAndOggFilesOfTheFolderNamedAfterThem) {
  TempFolder folder;
  for (const char* file : {"hit.wav", "Jingle.OGG", "notes.txt", "twice.wav", "twice.ogg", "noext"})
    WriteFile(folder / file, "");
  std::filesystem::create_directory(folder / "inner.wav");
  Warnings warnings;
  App app;
  auto& audio = app.Get<AudioService>();
  audio.LoadClips(folder.Path());

  EXPECT_TRUE(audio.HasClip("hit"));
  EXPECT_TRUE(audio.HasClip("Jingle"));
  EXPECT_TRUE(audio.HasClip("twice"));
  EXPECT_FALSE(audio.HasClip("notes"));
  EXPECT_FALSE(audio.HasClip("noext"));
  EXPECT_FALSE(audio.HasClip("inner"));
  EXPECT_THAT(warnings.lines, ElementsAre(HasSubstr("twice.wav")));
}

// Starting a second clip replaces the first as the current music. Both volumes are clamped to 0 to
// 1, so 7 becomes 1 and −3 becomes 0.
TEST(AudioService, MusicLoopsOneClipAtATimeUnderItsOwnVolume) {
  App app;
  auto& audio = app.Get<AudioService>();
  audio.LoadClips(ShippedSounds());
  EXPECT_EQ(audio.Music(), "");

  audio.PlayMusic("music_loop");
  EXPECT_EQ(audio.Music(), "music_loop");
  audio.PlayMusic("coin1");
  EXPECT_EQ(audio.Music(), "coin1");
  audio.StopMusic();
  EXPECT_EQ(audio.Music(), "");

  audio.SetMusicVolume(0.4f);
  EXPECT_FLOAT_EQ(audio.MusicVolume(), 0.4f);
  audio.SetMusicVolume(7);
  EXPECT_FLOAT_EQ(audio.MusicVolume(), 1);
  audio.SetMasterVolume(-3);
  EXPECT_FLOAT_EQ(audio.MasterVolume(), 0);
  EXPECT_TRUE(audio.Played().empty());  // music is not a one-shot
}

AppOptions Windowed() {
  AppOptions options;
  options.headless = false;
  return options;
}

// SDL_mixer through SDL's dummy audio driver: the shipped clips decode and
// the service drives the mixer's channels and master volume.
TEST(AudioService, WindowedPlaysTheShippedClipsThroughTheMixer) {
  Warnings warnings;
  App app(Windowed());
  auto& audio = app.Get<AudioService>();
  ASSERT_FALSE(audio.NullBackend());
  audio.LoadClips(ShippedSounds());
  for (const char* clip : kShippedClips) EXPECT_TRUE(audio.HasClip(clip)) << clip;
  EXPECT_THAT(warnings.lines, IsEmpty());

  audio.PlayMusic("music_loop");
  // Music takes up an ordinary mixer channel, which is why it is counted here; −1 asks for all
  // channels together.
  EXPECT_EQ(Mix_Playing(-1), 1);
  audio.PlayOneShot("music_loop", 0.5f);  // long enough to still be playing below
  EXPECT_EQ(Mix_Playing(-1), 2);
  for (int i = 0; i < 40; ++i) audio.PlayOneShot("music_loop");  // more than there are channels
  // All 16 channels are busy, and further one-shots are dropped rather than cutting off a sound.
  EXPECT_EQ(Mix_Playing(-1), 16);
  audio.StopMusic();
  // Down by exactly one: the music still held its channel after the flood of one-shots.
  EXPECT_EQ(Mix_Playing(-1), 15);

  audio.SetMasterVolume(0.5f);
  // Passing −1 reads the volume without changing it. The service's 0 to 1 maps to the mixer's 0 to
  // MIX_MAX_VOLUME.
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
  audio.SetMuted(true);
  EXPECT_EQ(Mix_MasterVolume(-1), 0);
  audio.SetMuted(false);
  // Muting keeps the chosen volume, so unmuting returns to one half and not to full.
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
  app.AdvanceFrames(3);
  // Only the null backend records one-shots; with a real mixer the list stays empty.
  EXPECT_THAT(audio.Played(), IsEmpty());
}

// With the mixer, clips are decoded on loading, so a bad file shows up there as a warning that
// names it. It must not stop the rest of the folder from loading, hence the good clip beside it.
TEST(AudioService, WindowedSkipsAClipThatDoesNotDecode) {
  TempFolder folder;
  WriteFile(folder / "broken.wav", "RIFF not really");
  std::filesystem::copy_file(ShippedSounds() / "click.wav", folder / "click.wav");
  Warnings warnings;
  App app(Windowed());
  auto& audio = app.Get<AudioService>();
  ASSERT_FALSE(audio.NullBackend());
  audio.LoadClips(folder.Path());

  EXPECT_FALSE(audio.HasClip("broken"));
  EXPECT_TRUE(audio.HasClip("click"));
  EXPECT_THAT(warnings.lines, ElementsAre(HasSubstr("broken.wav")));
}

TEST(AudioService, WindowedFallsBackToTheNullBackendWhenNoDeviceOpens) {
  // Set before the App exists, so that the service sees the unknown driver when it tries to open a
  // device.
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  Warnings warnings;
  App app(Windowed());
  auto& audio = app.Get<AudioService>();

  EXPECT_TRUE(audio.NullBackend());
  EXPECT_THAT(warnings.lines, ElementsAre(HasSubstr("playing no sound")));
  audio.LoadClips(ShippedSounds());
  audio.PlayOneShot("coin3");
  // After the fallback the service behaves as in a headless app: clips load and one-shots are
  // recorded.
  EXPECT_THAT(audio.Played(), ElementsAre(Sound("coin3", 1)));
}

}  // namespace
}  // namespace engine
