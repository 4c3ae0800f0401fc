/*
 * Converts the ad record of a shot to and from JSON text and checks it against the shot's changes.
 * ParseAdInfo judges only the form of the text; CheckAdRecord then needs the parsed changes to
 * tell whether each entry belongs to one a video can pay for. Both report the first fault they
 * meet as text.
 */
#include "rules/ad_record.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <set>

#include "rules/read_decimal.h"

namespace economy {
namespace {

using Json = nlohmann::ordered_json;

std::optional<int> ChangeNumber(std::string_view name) {
  std::size_t at = 0;
  // The whole name must be one plain decimal: "42" passes, while "042" and "42x" do not. Its
  // digits are then known to be good, so the from_chars result needs no check.
  if (ReadDecimal(name, at) || at != name.size()) return std::nullopt;
  int number = 0;
  std::from_chars(name.data(), name.data() + name.size(), number);
  return number;
}

}  // namespace

std::string WriteAdInfo(const AdRecord& record) {
  Json object = Json::object();
  // The map yields numbers in numeric order and ordered_json keeps it: 9 comes before 10, where
  // sorting by name would put "10" first.
  for (const auto& [change, info] : record) object[std::to_string(change)] = Json::array({info.networkId, info.networkName});
  // Without the replace handler, dump throws on bytes that are not UTF-8.
  return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

AdInfoParse ParseAdInfo(std::string_view text) {
  AdInfoParse parse;
  // The document keeps only the last of repeated names; catch them on the way in.
  std::set<std::string> names;
  std::optional<std::string> repeated;
  const Json::parser_callback_t noteNames = [&](int depth, Json::parse_event_t event, Json& parsed) {
    // Depth 1 is the members of the outermost object; names nested deeper may repeat here, since
    // their values are refused later anyway.
    if (depth == 1 && event == Json::parse_event_t::key && parsed.is_string() &&
        !names.insert(parsed.get<std::string>()).second && !repeated) {
      repeated = parsed.get<std::string>();
    }
    return true;
  };
  Json document;
  try {
    document = Json::parse(text.begin(), text.end(), noteNames);
  } catch (const Json::exception& e) {  // parse errors, and numbers too large for a double
    parse.error = e.what();
    return parse;
  }
  const auto refuse = [&](std::string reason) {
    // Starts from a fresh result, so entries already read into `parse` do not leak out with the
    // error.
    AdInfoParse refused;
    refused.error = std::move(reason);
    return refused;
  };
  if (!document.is_object()) return refuse("ad_info is not a JSON object");
  if (repeated) return refuse("ad_info names change \"" + *repeated + "\" twice");
  for (const auto& [name, value] : document.items()) {
    const std::optional<int> change = ChangeNumber(name);
    if (!change) return refuse("ad_info member \"" + name + "\" is no change number");
    if (!value.is_array() || value.size() != 2 || !value[0].is_string() || !value[1].is_string()) {
      return refuse("ad_info of change " + name + " is not [network id, network name]");
    }
    parse.record[*change] = {value[0].get<std::string>(), value[1].get<std::string>()};
  }
  return parse;
}

std::optional<std::string> CheckAdRecord(const AdRecord& record, std::span<const Change> changes, int firstChange) {
  for (const auto& [change, info] : record) {
    // Widened so the subtraction cannot overflow. With firstChange 40 and three changes, 40 to 42
    // give offsets 0 to 2, and 43 gives 3 and is refused.
    const long long offset = static_cast<long long>(change) - firstChange;
    if (offset < 0 || offset >= static_cast<long long>(changes.size())) {
      return "ad record for change " + std::to_string(change) + " lies outside the shot";
    }
    const Change& paid = changes[static_cast<std::size_t>(offset)];
    if (!CanCarryVideo(paid)) {
      return "change " + std::to_string(change) + " (" + paid.letter + paid.value + ") is not paid by a video";
    }
  }
  return std::nullopt;
}

}  // namespace economy
