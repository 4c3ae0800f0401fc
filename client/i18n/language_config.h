#pragma once
// The text table "Language": one item per key, one text per language.
//   {"Language": [{"KEY": "string_submit", "EN": "Submit", "Ger": "Senden", ...}, ...]}
// A column that is missing reads as empty, and an empty text shows the key.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/i18n/language.h"

struct LanguageItem {
  std::string KEY;
  std::array<std::string, kLanguageCount> texts;  ///< by `Language` value

  const std::string& Text(Language language) const;
};

struct LanguageConfig {
  std::vector<LanguageItem> Language;

  /// The first item with this key, or null.
  const LanguageItem* Find(std::string_view key) const;

  /// The table in `text`; nothing when it is not JSON of that shape (a
  /// "Language" array of objects, each with a text "KEY" and text columns).
  static std::optional<LanguageConfig> Parse(std::string_view text);
};
