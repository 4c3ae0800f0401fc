/*
 * Carries blockAB to and from one JSON preference string. Load ends in Save, so other members of
 * the stored object are dropped.
 */
#include "client/data/player_ab_test.h"

#include <nlohmann/json.hpp>

#include "client/data/data_manager.h"
#include "client/data/pref_keys.h"
#include "client/framework/json.h"
#include "client/framework/json_check.h"
#include "client/framework/json_tool.h"
#include "client/app/t_logger.h"

PlayerAbTest PlayerAbTest::Load(engine::App& app) {
  PlayerAbTest record;
  std::string text = DataManager::GetString(app, PrefKeys::PlayerAbData);
  if (!text.empty()) {
    // Checked first because parse throws on malformed text. The null Json then takes the same
    // warning path as valid JSON of another kind, such as an array.
    Json json = JsonCheck::IsJson(text) ? Json::parse(text) : Json();
    if (json.is_object())
      record.blockAB = JsonTool::GetString(json, "blockAB");
    else
      TLogger::Warning("the stored A/B record is not a JSON object; starting a fresh one");
  }
  record.Save(app);
  return record;
}

void PlayerAbTest::Save(engine::App& app) const {
  Json json = Json::object();
  json["blockAB"] = blockAB;
  DataManager::SetString(app, PrefKeys::PlayerAbData, json.dump());
}
