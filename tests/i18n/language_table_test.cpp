// The shipped table against the game's sources: every key the code uses has
// a text in all ten languages, and the table stays easy to merge.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "client/i18n/language_config.h"
#include "client/i18n/language_table.h"
#include "tests/i18n/table_check.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

/// Keys whose own text is what the player reads (the ball offer's title).
const std::set<std::string> kKeysShownAsThemselves = {"Out Of Coins"};

// Parsed on the first call and shared by the tests below. value() throws if the shipped text does
// not parse, which fails the test that asked for it.
const LanguageConfig& Shipped() {
  static const LanguageConfig table = LanguageConfig::Parse(BuiltInLanguageTable()).value();
  return table;
}

// Goes from the code to the table: scans the client sources for keys and looks each one up. The
// last test but one goes the other way and covers items that no source uses.
TEST(LanguageTable, EveryKeyTheGameUsesHasATextInEveryLanguage) {
  std::vector<i18ntest::UsedKey> used =
      i18ntest::KeysInFolder(PEGFALL_SOURCE_DIR, std::filesystem::path(PEGFALL_SOURCE_DIR) / "client");
  std::erase_if(used, [](const i18ntest::UsedKey& use) { return kKeysShownAsThemselves.contains(use.key); });
  // With no keys found, the check below would pass without having looked at anything.
  ASSERT_FALSE(used.empty());
  EXPECT_THAT(i18ntest::MissingTexts(Shipped(), used), IsEmpty())
      << "add the key, with its ten texts, to client/i18n/language_table.json";
}

// Tests the checker itself on a small table and source, so that an empty result for the real
// sources means something.
TEST(LanguageTable, TheCheckFindsAKeyWithoutATableItemOrWithAnEmptyColumn) {
  LanguageConfig table = LanguageConfig::Parse(R"({"Language": [
    {"KEY": "string_full", "EN": "a", "Ger": "b", "Brp": "c", "Rus": "d", "JP": "e",
     "ES": "f", "PL": "g", "IT": "h", "UA": "i", "FR": "j"},
    {"KEY": "string_no_pl", "EN": "a", "Ger": "b", "Brp": "c", "Rus": "d", "JP": "e",
     "ES": "f", "PL": "", "IT": "h", "UA": "i", "FR": "j"}]})")
                              .value();
  const std::string source = R"(
    label.SetText(LanguageManager::Text(app, "string_full"));
    ShowTips(app, LanguageManager::TextWith(GetApp(), "Plain Key", "3"));
    constexpr std::string_view kTitle = "string_no_pl";
    LocalTool::ForText(*title, "panel_title");
    tool.SetTextKey("string_missing");
  )";
  // string_full is complete and goes unreported. string_missing matches both the prefix and the
  // SetTextKey pattern but must be listed once. The order is left open because keys are gathered
  // pattern by pattern, not line by line.
  EXPECT_THAT(i18ntest::MissingTexts(table, i18ntest::KeysInSource(source, "panel.cpp")),
              ::testing::UnorderedElementsAre(
                  "panel.cpp:3: \"Plain Key\" has no text in EN Ger Brp Rus JP ES PL IT UA FR",
                  "panel.cpp:4: \"string_no_pl\" has no text in PL",
                  "panel.cpp:5: \"panel_title\" has no text in EN Ger Brp Rus JP ES PL IT UA FR",
                  "panel.cpp:6: \"string_missing\" has no text in EN Ger Brp Rus JP ES PL IT UA FR"));
}

TEST(LanguageTable, EveryItemHasAllTenTexts) {
  std::vector<std::string> incomplete;
  for (const LanguageItem& item : Shipped().Language)
    for (Language language : kAllLanguages)
      if (item.Text(language).empty()) incomplete.push_back(item.KEY + " " + std::string(LanguageColumn(language)));
  EXPECT_THAT(incomplete, IsEmpty());
}

// One item per line in key order: two engineers adding keys rarely touch the same line.
TEST(LanguageTable, KeysAreUniqueAndInOrder) {
  std::vector<std::string> keys;
  for (const LanguageItem& item : Shipped().Language) keys.push_back(item.KEY);
  // is_sorted accepts equal neighbours, so duplicates need the next check. That one compares only
  // adjacent keys, which is enough once they are in order.
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

}  // namespace
