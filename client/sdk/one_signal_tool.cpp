/*
 * Keeps the push tags in memory and mirrors them to a JSON file: SetTag rewrites the whole file
 * from the map.
 */
#include "client/sdk/one_signal_tool.h"

#include <nlohmann/json.hpp>

#include "client/app/t_logger.h"
#include "client/framework/json.h"
#include "engine/app/app.h"
#include "engine/storage/storage.h"
#include "engine/storage/write_file_atomically.h"

OneSignalTool& OneSignalTool::Get(engine::App& app) { return app.Get<OneSignalTool>(); }

void OneSignalTool::Init() { TLogger::Debug("push: the desktop keeps the server's tags in push_tags.json"); }

void OneSignalTool::SetTag(const std::string& name, const std::string& value) {
  mTags[name] = value;
  Json tags = Json::object();
  for (const auto& [key, text] : mTags) tags[key] = text;
  // A failed write is only logged; the tag stays in the map and reaches the file with the next
  // successful write.
  if (!engine::WriteFileAtomically(mApp.Get<engine::Storage>().PathOf(kTagsFile), tags.dump(2)))
    TLogger::Warning("push: the tags file cannot be written");
}
