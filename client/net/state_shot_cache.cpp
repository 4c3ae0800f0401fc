#include "client/net/state_shot_cache.h"

#include "client/app/debuger.h"
#include "client/data/data_manager.h"
#include "client/data/pref_keys.h"
#include "client/net/log_redact.h"
#include "engine/app/app.h"
#include "engine/storage/preferences.h"

engine::WriteTicket StateShotCache::Set(engine::App& app, std::string_view text) {
  if (Debuger::EnableLog(app)) Debuger::Log(app, net::RedactForLog("存缓存:" + std::string(text)));
  DataManager::SetString(app, PrefKeys::StateShotCache, text);
  return app.Get<engine::Preferences>().SaveInBackground();
}

std::string StateShotCache::Get(engine::App& app) {
  std::string text = DataManager::GetString(app, PrefKeys::StateShotCache);
  if (Debuger::EnableLog(app)) Debuger::Log(app, net::RedactForLog("获取到的缓存" + text));
  return text;
}
