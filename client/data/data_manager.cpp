/*
 * Adds typed values on top of the app's preference store. Strings, ints and floats pass straight
 * through; a boolean or a dictionary is encoded into one text, while an int array is spread over
 * several int keys. Each call fetches the store from the app, so nothing is cached between calls.
 */
#include "client/data/data_manager.h"

#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>

#include "client/framework/json.h"
#include "client/framework/json_check.h"
#include "client/framework/json_tool.h"
#include "engine/app/app.h"
#include "engine/storage/preferences.h"

namespace {

engine::Preferences& Prefs(engine::App& app) { return app.Get<engine::Preferences>(); }

// An empty result means the text is neither word, which lets GetBool tell an unusable text from a
// stored false.
std::optional<bool> ParseBool(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // Captures the text by value, so it must be created after the trimming above. Only the text is
  // lowered; the words compared with it must be in lower case already.
  auto equals = [text](std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
  };
  if (equals("true")) return true;
  if (equals("false")) return false;
  return std::nullopt;
}

std::string ArrayKey(std::string_view key) { return std::string(key) + "IntArray"; }

}  // namespace

bool DataManager::SetString(engine::App& app, std::string_view key, std::string_view value) {
  return Prefs(app).SetString(key, value);
}
std::string DataManager::GetString(engine::App& app, std::string_view key, std::string_view def) {
  return Prefs(app).GetString(key, def);
}
bool DataManager::SetInt(engine::App& app, std::string_view key, int value) { return Prefs(app).SetInt(key, value); }
int DataManager::GetInt(engine::App& app, std::string_view key, int def) { return Prefs(app).GetInt(key, def); }
bool DataManager::SetFloat(engine::App& app, std::string_view key, float value) {
  return Prefs(app).SetFloat(key, value);
}
float DataManager::GetFloat(engine::App& app, std::string_view key, float def) { return Prefs(app).GetFloat(key, def); }

bool DataManager::SetBool(engine::App& app, std::string_view key, bool value) {
  return SetString(app, key, value ? "True" : "False");
}

bool DataManager::GetBool(engine::App& app, std::string_view key, std::string_view defaultText) {
  // With "yes" stored and a default of "True", the first parse finds nothing and the line below
  // gives true.
  if (std::optional<bool> stored = ParseBool(GetString(app, key, defaultText))) return *stored;
  return ParseBool(defaultText).value_or(false);
}

bool DataManager::SetIntDictionary(engine::App& app, std::string_view key, const std::map<int, int>& map) {
  Json object = Json::object();
  for (const auto& [k, v] : map) object[std::to_string(k)] = v;
  return SetString(app, key, object.dump());
}

std::map<int, int> DataManager::GetIntDictionary(engine::App& app, std::string_view key) {
  std::map<int, int> map;
  std::string text = GetString(app, key);
  // Checked first because Json::parse throws on malformed text. A missing key reads as empty text
  // and also ends here.
  if (!JsonCheck::IsJson(text)) return map;
  Json object = Json::parse(text);
  if (!object.is_object()) return map;
  for (const auto& [name, value] : object.items()) {
    int k = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), k);
    // The whole name must be used up: "12a" yields 12 but stops early, so it is skipped, as is a
    // number too large for int.
    if (error != std::errc() || end != name.data() + name.size()) continue;
    map[k] = JsonTool::GetInt(object, name);
  }
  return map;
}

bool DataManager::SetIntArray(engine::App& app, std::string_view key, const std::vector<int>& values) {
  const std::string base = ArrayKey(key);
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!SetInt(app, base + std::to_string(i), values[i])) return false;
  // The length goes last, so a new length is stored only once its elements are. Storing 3 values
  // over 5 leaves elements 3 and 4 behind, but GetIntArray stops at the length and does not read
  // them.
  return SetInt(app, base, static_cast<int>(values.size()));
}

std::vector<int> DataManager::GetIntArray(engine::App& app, std::string_view key) {
  const std::string base = ArrayKey(key);
  int length = GetInt(app, base, 0);
  std::vector<int> values;
  // A zero or negative length skips the loop; a missing element reads as 0.
  for (int i = 0; i < length; ++i) values.push_back(GetInt(app, base + std::to_string(i), 0));
  return values;
}

void DataManager::ClearData(engine::App& app) { Prefs(app).DeleteAll(); }
