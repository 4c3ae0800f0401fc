/*
 * Finds the language keys used in C++ sources and reports those without a text in some language.
 * KeysInFolder reads the source files and hands each text to KeysInSource, which collects keys
 * with regular expressions and notes where they stand. MissingTexts then looks those keys up in a
 * table and words one line per use. The sources are searched as plain text, so a key inside a
 * comment counts as well.
 */
#include "tests/i18n/table_check.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace i18ntest {

namespace {

// Lines count from 1: offset 0 has no line break before it and gives 1, and an offset after two
// breaks gives 3.
int LineOf(const std::string& source, std::size_t offset) {
  return 1 + static_cast<int>(std::count(source.begin(), source.begin() + static_cast<long>(offset), '\n'));
}

}  // namespace

std::vector<UsedKey> KeysInSource(const std::string& source, const std::string& file) {
  // Compiled once, as building a regex is slow and this runs for every file. The raw strings need
  // their own delimiter because the patterns themselves contain a parenthesis followed by a quote.
  static const std::regex kPatterns[] = {
      std::regex(R"re("((?:string|lotto)_[A-Za-z0-9_]*)")re"),
      std::regex(R"re(\b(?:Text|TextWith)\(\s*[A-Za-z_][A-Za-z0-9_().*>-]*\s*,\s*"([^"\\]+)")re"),
      std::regex(R"re(\b(?:GetTextWithKey|FindText|SetTextKey)\(\s*"([^"\\]+)")re"),
      std::regex(R"re(\bForText\(\s*[^,;]+,\s*"([^"\\]+)")re"),
  };
  std::vector<UsedKey> keys;
  std::set<std::pair<std::string, std::size_t>> seen;
  for (const std::regex& pattern : kPatterns)
    for (std::sregex_iterator it(source.begin(), source.end(), pattern), end; it != end; ++it) {
      // The place of the key, not of the call around it: two patterns that match the same literal
      // then agree, and a key on a wrapped line is reported on its own line.
      std::size_t at = static_cast<std::size_t>(it->position(1));
      // Drops a literal already found by an earlier pattern, while the same key used elsewhere has
      // another offset and stays.
      if (!seen.insert({(*it)[1].str(), at}).second) continue;
      keys.push_back({(*it)[1].str(), file + ":" + std::to_string(LineOf(source, at))});
    }
  return keys;
}

std::vector<UsedKey> KeysInFolder(const std::filesystem::path& root, const std::filesystem::path& folder) {
  std::vector<UsedKey> keys;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::vector<UsedKey> found = KeysInSource(text.str(), std::filesystem::relative(entry.path(), root).string());
    keys.insert(keys.end(), found.begin(), found.end());
  }
  return keys;
}

std::vector<std::string> MissingTexts(const LanguageConfig& table, const std::vector<UsedKey>& used) {
  std::vector<std::string> missing;
  for (const UsedKey& use : used) {
    // Null for a key without an item, which then counts as lacking all the languages.
    const LanguageItem* item = table.Find(use.key);
    std::string languages;
    for (Language language : kAllLanguages)
      if (!item || item->Text(language).empty()) languages += " " + std::string(LanguageColumn(language));
    if (!languages.empty()) missing.push_back(use.where + ": \"" + use.key + "\" has no text in" + languages);
  }
  return missing;
}

}  // namespace i18ntest
