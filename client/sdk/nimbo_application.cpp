/*
 * Reacts to the app's lifecycle changes by syncing player data, keeping the pause time and saving
 * preferences. The constructor registers a handler with the App, and OnLifecycle turns each change
 * into a pause, resume or quit call. The server and API objects may be null, so each is tested
 * before use.
 */
#include "client/sdk/nimbo_application.h"

#include "client/app/debuger.h"
#include "client/data/player_data.h"
#include "client/net/api_manager.h"
#include "client/net/player_data_server.h"
#include "engine/storage/preferences.h"

NimboApplication::NimboApplication(engine::App& app) : mApp(app) {
  mHandler = mApp.AddLifecycleHandler([this](engine::App::Lifecycle change) { OnLifecycle(change); });
}

// The handler captures this, so it must be removed before the object is gone.
NimboApplication::~NimboApplication() { mApp.RemoveLifecycleHandler(mHandler); }

NimboApplication& NimboApplication::Get(engine::App& app) { return app.Get<NimboApplication>(); }

void NimboApplication::OnLifecycle(engine::App::Lifecycle change) {
  switch (change) {
    case engine::App::Lifecycle::Background: OnApplicationPause(true); break;
    case engine::App::Lifecycle::Foreground: OnApplicationPause(false); break;
    case engine::App::Lifecycle::Quitting: OnApplicationQuit(); break;
  }
}

void NimboApplication::OnApplicationPause(bool pause) {
  PlayerDataServer* server = PlayerDataServer::Instance(mApp);
  APIManager* api = APIManager::Instance(mApp);
  // Set before the sync below and cleared on return, even when there is no APIManager and the rest
  // of the resume is skipped.
  if (server) server->IsAppPause = pause;
  if (pause) {
    Debuger::Log(mApp, ">>>>>程序进入后台~");
    if (server) server->SyncStateToServer(true);
    if (api) PlayerData::SetAppPauseTime(mApp, api->GetServerTime());
    // A phone may stop an app in the background without a word: what is
    // stored goes to disk now, off the frame.
    (void)mApp.Get<engine::Preferences>().SaveInBackground();
    return;
  }
  Debuger::Log(mApp, ">>>>>程序回到前台~");
  if (!api) return;
  (void)api->GetMessage();
  const std::int64_t pausedAt = PlayerData::GetAppPauseTime(mApp);
  const std::int64_t now = api->GetServerTime();
  // A stored time of 0 means no pause is known and is left alone. With a pause at 10000, a return
  // at 11799 keeps it, while one at 11800 reaches the 1800 second limit and stores 11800.
  if (pausedAt != 0 && now - pausedAt >= kPauseRefreshSeconds) PlayerData::SetAppPauseTime(mApp, now);
}

void NimboApplication::OnApplicationQuit() {
  Debuger::Log(mApp, ">>>>>程序即将退出~");
  if (PlayerDataServer* server = PlayerDataServer::Instance(mApp)) server->SyncStateToServer(true);
}
