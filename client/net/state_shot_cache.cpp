/*
 * Keeps one text in the preferences under a fixed key, and logs it both when it is stored and when
 * it is read back.
 */
#include "client/net/state_shot_cache.h"

#include "client/data/data_manager.h"
#include "client/data/pref_keys.h"
#include "client/net/dev_log.h"
#include "engine/app/app.h"
#include "engine/storage/preferences.h"

engine::WriteTicket StateShotCache::Set(engine::App& app, std::string_view text) {
  net::DevLog(app, [&] { return "存缓存:" + std::string(text); });
  DataManager::SetString(app, PrefKeys::StateShotCache, text);
  // Must follow SetString, or the save could miss the new text.
  return app.Get<engine::Preferences>().SaveInBackground();
}

std::string StateShotCache::Get(engine::App& app) {
  std::string text = DataManager::GetString(app, PrefKeys::StateShotCache);
  net::DevLog(app, [&] { return "获取到的缓存" + text; });
  return text;
}
