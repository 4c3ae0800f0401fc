#pragma once
// A syntax check for stored text that must be a JSON object or array before
// it is parsed. It agrees with the parser on every object and array text:
// what it accepts, Json::parse accepts, and the other way round.
#include <string_view>

class JsonCheck {
 public:
  JsonCheck() = delete;

  /// True when `json`, without surrounding JSON whitespace, is one well-formed
  /// object or array.
  static bool IsJson(std::string_view json);
  /// The same; on false `errIndex` is the position in `json` of the first
  /// fault (just past its last non-space character when it ends too early),
  /// on true -1.
  static bool IsJson(std::string_view json, int& errIndex);
};
