/*
 * Turns the event member of a server reply into an XmasData record; a reply whose member is
 * missing or is no object gives a record of defaults.
 */
#include "client/net/xmas_data.h"

#include <nlohmann/json.hpp>

#include "client/framework/json_tool.h"

namespace {

// A missing or non-array member gives an empty list, so callers can't tell it from an empty array.
// Elements are narrowed to int.
std::vector<int> IntList(const Json& object, const char* name) {
  std::vector<int> out;
  auto it = object.find(name);
  if (it == object.end() || !it->is_array()) return out;
  for (const Json& v : *it) out.push_back(static_cast<int>(JsonTool::ToLong(v)));
  return out;
}

}  // namespace

XmasData XmasData::FromJson(const Json& object) {
  XmasData x;
  if (!object.is_object()) return x;
  x.login = JsonTool::GetInt(object, "login");
  x.login_reward = JsonTool::GetInt(object, "login_reward");
  x.today = JsonTool::GetInt(object, "today");
  x.sock = JsonTool::GetInt(object, "sock");
  x.activity_days = JsonTool::GetInt(object, "activity_days");
  x.reward_status = IntList(object, "reward_status");
  x.end_timestamp = JsonTool::GetLong(object, "end_timestamp");
  x.days_status = IntList(object, "days_status");
  x.payment = JsonTool::GetInt(object, "payment");
  return x;
}
