#pragma once
// The application's pause, resume and quit as the game answers them: the
// batch of changes goes to the server before the app may be stopped, and the
// pause time is kept. One per App, for the whole run, on the engine's
// lifecycle changes (the composition root starts it).
#include <cstdint>

#include "engine/app/app.h"
#include "engine/app/service.h"

class NimboApplication : public engine::Service {
 public:
  /// A pause time older than this (seconds) is moved to the time of the return.
  static constexpr std::int64_t kPauseRefreshSeconds = 1800;

  explicit NimboApplication(engine::App& app);
  ~NimboApplication() override;
  NimboApplication(const NimboApplication&) = delete;
  NimboApplication& operator=(const NimboApplication&) = delete;
  static NimboApplication& Get(engine::App& app);

  /// Paused: the monitor holds, the changes are synchronised at once and the
  /// pause time stored; resumed: the server messages are asked for.
  void OnApplicationPause(bool pause);
  /// Quitting: the changes are synchronised at once (the cut batch is kept
  /// on the device for the next login if the request does not finish).
  void OnApplicationQuit();

 private:
  void OnLifecycle(engine::App::Lifecycle change);

  engine::App& mApp;
  int mHandler = 0;
};
