/*
 * Parses save text and turns both syntax errors and a non-object root into SaveError for callers.
 */
#include "client/framework/json_saver.h"

Json ParseSaveRecord(std::string_view text) {
  Json json;
  try {
    json = Json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw SaveError(std::string("the save is not JSON: ") + e.what());
  }
  if (!json.is_object()) throw SaveError("the save is JSON but not a record");
  return json;
}
