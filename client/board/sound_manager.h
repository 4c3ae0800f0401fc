#pragma once
// Sound effects and vibration under the player's settings, and the
// background music. One per App.
#include <string_view>

#include "engine/app/service.h"

namespace engine {
class App;
}

class SoundManager final : public engine::Service {
 public:
  static constexpr const char* kMusicClip = "music_loop";
  static constexpr int kVibrateMilliseconds = 30;

  explicit SoundManager(engine::App& app) : mApp(app) {}
  static SoundManager& Get(engine::App& app);

  /// Plays clip `name` (resolved by the resource pool) once, only with the
  /// audio setting on and the clip present.
  void PlaySingle(std::string_view name, float volume);
  /// A short vibration, only with the vibration setting on.
  void PlayVibrate();
  /// Starts the looping music once; muted while the audio setting is off.
  void StartMusic();

 private:
  engine::App& mApp;
  bool mMusicStarted = false;
};
