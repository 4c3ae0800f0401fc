#pragma once
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/service.h"

namespace engine {

class App;
class MixerBackend;

/// A one-shot the null backend was asked to play.
struct PlayedSound {
  std::string name;
  float volume;  ///< as asked, clamped to [0, 1]; master volume and mute not applied
};

/// Sound: clips by name, one-shots and one looping music source, under a
/// master volume and mute. Windowed Apps play through SDL_mixer; headless Apps,
/// and windowed ones whose audio device cannot be opened, use the null backend,
/// which plays nothing and records the one-shots. Volumes are 0–1.
class AudioService : public Service {
 public:
  explicit AudioService(App& app);
  ~AudioService() override;

  /// Adds every .wav and .ogg file in `folder` as a clip named after the file
  /// ("coin1.wav" → "coin1"), replacing clips of the same name. Throws
  /// std::runtime_error naming the folder when it is not there. A file that
  /// cannot be decoded is skipped with a warning.
  void LoadClips(const std::filesystem::path& folder);
  bool HasClip(std::string_view name) const { return mClips.find(name) != mClips.end(); }

  /// Plays clip `name` once. A clip that is not loaded is skipped, with a
  /// warning the first time each name is asked for.
  void PlayOneShot(std::string_view name, float volume = 1);

  /// Loops clip `name` as the music; the same clip already playing goes on.
  /// An unknown clip is skipped like a one-shot and the music left as it is.
  void PlayMusic(std::string_view name);
  void StopMusic();
  /// The clip looping as music; empty when none.
  const std::string& Music() const { return mMusic; }
  void SetMusicVolume(float volume);
  float MusicVolume() const { return mMusicVolume; }

  void SetMasterVolume(float volume);
  float MasterVolume() const { return mMasterVolume; }
  void SetMuted(bool muted);
  bool Muted() const { return mMuted; }

  bool NullBackend() const { return !mMixer; }
  /// Null backend only: the last kPlayedKept one-shots played, oldest first
  /// (a long headless run must not grow with every sound).
  static constexpr std::size_t kPlayedKept = 1024;
  const std::deque<PlayedSound>& Played() const { return mPlayed; }
  void ClearPlayed() { mPlayed.clear(); }

 private:
  bool Known(std::string_view name);
  void ApplyMaster();

  std::unique_ptr<MixerBackend> mMixer;
  std::set<std::string, std::less<>> mClips;
  std::set<std::string, std::less<>> mReportedMissing;
  std::deque<PlayedSound> mPlayed;
  std::string mMusic;
  float mMusicVolume = 1;
  float mMasterVolume = 1;
  bool mMuted = false;
};

}  // namespace engine
