/*
 * Converts the lotto record between JSON and structs. The FromJson functions descend through
 * MemberOr, so a missing branch turns into default values at each level below it, and the ToJson
 * functions write the same keys back. Members of the JSON that the structs do not hold are lost in
 * a round trip, so a new field needs both directions.
 */
#include "client/lotto/lotto_data.h"

#include "client/framework/json_tool.h"
#include <nlohmann/json.hpp>

namespace {

// Returns a reference into `j`, or to a shared null value, so `j` must outlive the result. Null is
// not an object, so lookups can be chained: with "result" missing, asking it for "reward" gives
// null again.
const Json& MemberOr(const Json& j, const char* key) {
  static const Json kNull;
  return j.is_object() && j.contains(key) ? j.at(key) : kNull;
}

std::vector<LottoNumData> Groups(const Json& list) {
  std::vector<LottoNumData> groups;
  if (!list.is_array()) return groups;
  // Each item yields a group, even one without numbers, so positions and count match the JSON
  // list.
  for (const Json& item : list) groups.push_back(LottoNumData::FromJson(item));
  return groups;
}

Json GroupsJson(const std::vector<LottoNumData>& groups) {
  // Starts as an array so that an empty list is written as [] and not as null.
  Json list = Json::array();
  for (const LottoNumData& g : groups) list.push_back(g.ToJson());
  return list;
}

}  // namespace

LottoNumData LottoNumData::FromJson(const Json& j) {
  LottoNumData data;
  data.lucky = JsonTool::GetInt(j, "lucky", -1);
  const Json& commons = MemberOr(j, "commons");
  if (commons.is_array()) {
    // An entry that cannot be read takes the fallback -1 and keeps its place in the list.
    for (const Json& n : commons) data.commons.push_back(static_cast<int>(JsonTool::ToLong(n, -1)));
  }
  return data;
}

Json LottoNumData::ToJson() const { return Json{{"lucky", lucky}, {"commons", commons}}; }

LottoInfo LottoInfo::FromJson(const Json& j) {
  LottoInfo info;
  const Json& current = MemberOr(j, "current");
  info.current.end_at = JsonTool::GetLong(current, "end_at");
  info.current.date = JsonTool::GetString(current, "date");
  info.current.end_timestamp = JsonTool::GetLong(current, "end_timestamp");
  info.current.choose = LottoNumData::FromJson(MemberOr(current, "choose"));
  info.current.randoms = Groups(MemberOr(current, "randoms"));
  const Json& result = MemberOr(j, "result");
  info.result.choose = LottoNumData::FromJson(MemberOr(result, "choose"));
  info.result.result = LottoNumData::FromJson(MemberOr(result, "result"));
  const Json& reward = MemberOr(result, "reward");
  // Filled by position: the order must match the declaration of LottoReward, or amounts and match
  // counts would swap without a compile error.
  info.result.reward = {JsonTool::GetInt(reward, "type"), JsonTool::GetInt(reward, "amount"),
                        JsonTool::GetInt(reward, "match_number")};
  info.result.date = JsonTool::GetLong(result, "date");
  info.msg = JsonTool::GetString(j, "msg");
  info.last_day_random_numbers = Groups(MemberOr(j, "last_day_random_numbers"));
  return info;
}

Json LottoInfo::ToJson() const {
  const LottoReward& r = result.reward;
  // nlohmann reads a braced list as an object when each element is a pair starting with a string,
  // which is what makes these nested braces objects.
  return Json{{"current",
               {{"end_at", current.end_at},
                {"date", current.date},
                {"end_timestamp", current.end_timestamp},
                {"choose", current.choose.ToJson()},
                {"randoms", GroupsJson(current.randoms)}}},
              {"result",
               {{"choose", result.choose.ToJson()},
                {"result", result.result.ToJson()},
                {"reward", {{"type", r.type}, {"amount", r.amount}, {"match_number", r.match_number}}},
                {"date", result.date}}},
              {"msg", msg},
              {"last_day_random_numbers", GroupsJson(last_day_random_numbers)}};
}

LottoData LottoData::FromJson(const Json& j) {
  LottoData data;
  data.info = LottoInfo::FromJson(MemberOr(j, "info"));
  const Json& history = MemberOr(j, "history");
  if (history.is_array()) {
    for (const Json& item : history) {
      LottoHistoryItem entry;
      // Assigns only the LottoNumData part of the entry; the date is a member of the derived type
      // and is read separately.
      static_cast<LottoNumData&>(entry) = LottoNumData::FromJson(item);
      entry.date = JsonTool::GetString(item, "date");
      data.history.push_back(std::move(entry));
    }
  }
  return data;
}

Json LottoData::ToJson() const {
  Json list = Json::array();
  for (const LottoHistoryItem& item : history) {
    Json entry = item.ToJson();
    entry["date"] = item.date;
    list.push_back(std::move(entry));
  }
  return Json{{"info", info.ToJson()}, {"history", list}};
}
