#pragma once
// What the game's sources ask of the language table: the keys they use, and
// the keys that lack a text in some language.
#include <filesystem>
#include <string>
#include <vector>

#include "client/i18n/language_config.h"

namespace i18ntest {

struct UsedKey {
  std::string key;
  std::string where;  ///< "file:line"
};

/// Keys in one source text: every literal that starts with "string_" or
/// "lotto_" (the keys' names), and the literal keys given to the lookups
/// (LanguageManager::Text/TextWith/GetTextWithKey/FindText,
/// LocalTool::ForText, SetTextKey).
std::vector<UsedKey> KeysInSource(const std::string& source, const std::string& file);
/// The same over every .h and .cpp below `folder`, files named relative to `root`.
std::vector<UsedKey> KeysInFolder(const std::filesystem::path& root, const std::filesystem::path& folder);

/// One line per key used without a text in some language: where, the key, and the languages.
std::vector<std::string> MissingTexts(const LanguageConfig& table, const std::vector<UsedKey>& used);

}  // namespace i18ntest
