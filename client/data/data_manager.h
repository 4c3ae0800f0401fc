#pragma once
// Typed access to the App's stored preferences (engine::Preferences). No
// state of its own. The setters return false, changing nothing, for a key or
// text that is not valid UTF-8.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class App;
}

class DataManager {
 public:
  DataManager() = delete;

  static bool SetString(engine::App& app, std::string_view key, std::string_view value);
  static std::string GetString(engine::App& app, std::string_view key, std::string_view def = "");
  static bool SetInt(engine::App& app, std::string_view key, int value);
  static int GetInt(engine::App& app, std::string_view key, int def = 0);
  static bool SetFloat(engine::App& app, std::string_view key, float value);
  static float GetFloat(engine::App& app, std::string_view key, float def = 0);

  /// Stored as the text "True" or "False".
  static bool SetBool(engine::App& app, std::string_view key, bool value);
  /// The stored text (or `defaultText` when none) read as a boolean: "true" or
  /// "false" in any case, spaces around ignored. A stored text that is neither
  /// gives `defaultText` read the same way; a default that is neither, false.
  static bool GetBool(engine::App& app, std::string_view key, std::string_view defaultText);

  /// Stored as a JSON object text with decimal keys.
  static bool SetIntDictionary(engine::App& app, std::string_view key, const std::map<int, int>& map);
  /// Empty when the key is missing or its text is not a JSON object; members
  /// whose name is not a decimal integer are skipped.
  static std::map<int, int> GetIntDictionary(engine::App& app, std::string_view key);

  /// Element i under key + "IntArray" + i, the length under key + "IntArray".
  static bool SetIntArray(engine::App& app, std::string_view key, const std::vector<int>& values);
  /// Empty when the stored length is missing or not positive.
  static std::vector<int> GetIntArray(engine::App& app, std::string_view key);

  /// Deletes every stored preference.
  static void ClearData(engine::App& app);
};
