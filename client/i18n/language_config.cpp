/*
 * Turns the JSON text table into items and finds them by key. Parsing is all or nothing: one
 * malformed entry rejects the whole table, while an absent language column leaves that text empty.
 */
#include "client/i18n/language_config.h"

#include <nlohmann/json.hpp>

#include "client/framework/json.h"

const std::string& LanguageItem::Text(::Language language) const {
  int value = static_cast<int>(language);
  return texts[LanguageOfValue(value) ? value : 0];
}

const LanguageItem* LanguageConfig::Find(std::string_view key) const {
  // Parse keeps duplicate keys, so the earlier entry in the table hides later ones.
  for (const LanguageItem& item : Language)
    if (item.KEY == key) return &item;
  return nullptr;
}

std::optional<LanguageConfig> LanguageConfig::Parse(std::string_view text) {
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // line checks.
  Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return std::nullopt;
  auto list = root.find("Language");
  if (list == root.end() || !list->is_array()) return std::nullopt;
  LanguageConfig config;
  config.Language.reserve(list->size());
  for (const Json& entry : *list) {
    if (!entry.is_object()) return std::nullopt;
    auto key = entry.find("KEY");
    if (key == entry.end() || !key->is_string()) return std::nullopt;
    LanguageItem item;
    item.KEY = key->get<std::string>();
    // The leading :: is needed because the member named Language hides the enumeration inside this
    // struct.
    for (::Language language : kAllLanguages) {
      auto column = entry.find(LanguageColumn(language));
      if (column == entry.end()) continue;
      // A column that is present must be text: a null or a number rejects the table, unlike a
      // column left out.
      if (!column->is_string()) return std::nullopt;
      item.texts[static_cast<int>(language)] = column->get<std::string>();
    }
    config.Language.push_back(std::move(item));
  }
  return config;
}
