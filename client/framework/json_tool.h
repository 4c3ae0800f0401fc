#pragma once
// Tolerant readers of one member of a JSON object: a server may send a
// number as text or a count as a real, and none of that should throw. Every
// reader returns the default when the object has no such member (or is not
// an object).
#include <cstdint>
#include <string>
#include <string_view>

#include "client/framework/json.h"

class JsonTool {
 public:
  JsonTool() = delete;

  static bool ContainsKey(const Json& obj, std::string_view key);
  /// Integers (narrowed), reals (rounded half to even), booleans (1 / 0), and
  /// texts of an optional "-" and digits, read up to the first "."; anything
  /// else, or a value out of range, gives the default.
  static int GetInt(const Json& obj, std::string_view key, int def = 0);
  static std::int64_t GetLong(const Json& obj, std::string_view key, std::int64_t def = 0);
  static std::int64_t ToLong(const Json& value, std::int64_t def = 0);
  /// Numbers, booleans (1 / 0), and texts of digits, "." and a leading "-".
  static float GetFloat(const Json& obj, std::string_view key, float def = 0);
  /// A text member as it is, any other member as JSON text; the default for null.
  static std::string GetString(const Json& obj, std::string_view key, std::string_view def = "");
};
