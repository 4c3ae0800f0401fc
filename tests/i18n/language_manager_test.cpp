/*
 * Checks how the language manager picks a text or picture for the current language, what it shows
 * when there is nothing to pick, and how a change of language reaches the refreshes registered
 * with it. The fixture gives each test its own data folder and App, and the manager is reached
 * through that App. Tests that need known texts call Loaded before their first lookup, because a
 * lookup loads the built-in table and a table given later is ignored. The last two tests install
 * the manager and change the language from outside, through the player data server and the net
 * bridge.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "client/data/data_manager.h"
#include "client/data/pref_keys.h"
#include "client/i18n/language_manager.h"
#include "client/net/net_bridge.h"
#include "client/net/player_data_server.h"
#include "engine/app/app.h"
#include "tests/support/temp_folder.h"

namespace {

/// Two keys; "only_en" has its English text alone, "blank_pl" an empty Polish one.
constexpr const char* kFixture = R"({"Language": [
  {"KEY": "hello", "EN": "Hello", "Ger": "Hallo", "Brp": "Olá", "Rus": "Привет", "JP": "こんにちは",
   "ES": "Hola", "PL": "Cześć", "IT": "Ciao", "UA": "Привіт", "FR": "Bonjour"},
  {"KEY": "blank_pl", "EN": "Blank", "Ger": "Leer", "PL": ""},
  {"KEY": "only_en", "EN": "Only English"}
]})";

class LanguageManagerTest : public ::testing::Test {
 protected:
  // Goes through this test's App on each call, so a table or language set in one test does not
  // carry over into another.
  LanguageManager& Manager() { return *LanguageManager::Instance(app); }
  LanguageManager& Loaded(const char* table = kFixture) {
    Manager().LoadLocalConfig(std::string_view(table));
    return Manager();
  }

  // Must stay above app: the App's options are made from it, and since members are destroyed in
  // reverse order the folder also outlives the App.
  pegtest::TempFolder dir;
  engine::App app{dir.AppOptions()};
};

TEST_F(LanguageManagerTest, TextsComeFromTheColumnOfTheCurrentLanguage) {
  LanguageManager& manager = Loaded();
  // Runs through the ten languages and ends with 42, which is none of them. It comes right after
  // French, so a manager that merely kept its last language would answer "Bonjour" instead of the
  // expected English "Hello".
  const std::pair<Language, const char*> cases[] = {
      {Language::EN, "Hello"}, {Language::GER, "Hallo"},      {Language::BRP, "Olá"}, {Language::RUS, "Привет"},
      {Language::JP, "こんにちは"}, {Language::ES, "Hola"}, {Language::PL, "Cześć"}, {Language::IT, "Ciao"},
      {Language::UA, "Привіт"}, {Language::FR, "Bonjour"}, {static_cast<Language>(42), "Hello"}};
  for (auto [language, text] : cases) {
    manager.SetLanguage(language);
    EXPECT_EQ(manager.GetTextWithKey("hello"), text) << static_cast<int>(language);
  }
}

// There is no fallback to English for a real language: only_en has an English text, yet in Polish
// the key itself is shown.
TEST_F(LanguageManagerTest, AMissingKeyAMissingColumnOrAnEmptyTextShowsTheKey) {
  LanguageManager& manager = Loaded();
  manager.SetLanguage(Language::PL);
  EXPECT_EQ(manager.GetTextWithKey("blank_pl"), "blank_pl");
  EXPECT_EQ(manager.GetTextWithKey("only_en"), "only_en");
  EXPECT_EQ(manager.GetTextWithKey("Out Of Coins"), "Out Of Coins");
  // The gap belongs to one column, not to the item: the same key has a text again as soon as the
  // language is German.
  manager.SetLanguage(Language::GER);
  EXPECT_EQ(manager.GetTextWithKey("blank_pl"), "Leer");
}

// The cases fail at different depths: no resource at all, text that is not JSON, an object where
// the list belongs, an item without KEY, and a number where a text belongs. One bad item is enough
// to reject the whole table.
TEST_F(LanguageManagerTest, ATableThatCannotBeReadLeavesEveryKeyAsItIs) {
  const std::optional<std::string_view> broken[] = {std::nullopt, "not json", R"({"Language": {}})",
                                                    R"({"Language": [{"EN": "no key"}]})",
                                                    R"({"Language": [{"KEY": "k", "EN": 5}]})"};
  for (std::optional<std::string_view> resource : broken) {
    // Each case gets its own App, since a manager that has already taken a table would ignore the
    // next one.
    pegtest::TempFolder folder;
    engine::App fresh{folder.AppOptions()};
    LanguageManager& manager = *LanguageManager::Instance(fresh);
    manager.LoadLocalConfig(resource);
    EXPECT_FALSE(manager.HasTable()) << resource.value_or("(none)");
    EXPECT_EQ(manager.GetTextWithKey("hello"), "hello");
  }
}

TEST_F(LanguageManagerTest, ATableIsLoadedOnceAndTheBuiltInOneOnFirstUse) {
  // Nothing was loaded before this lookup, so it brings in the built-in table, where string_submit
  // is "Submit" in English.
  EXPECT_EQ(LanguageManager::Text(app, "string_submit"), "Submit");
  Manager().LoadLocalConfig(std::string_view(kFixture));  // too late: the first table stays
  // The key coming back shows that the fixture was not taken: with it, the answer would be
  // "Hello".
  EXPECT_EQ(Manager().GetTextWithKey("hello"), "hello");
}

TEST_F(LanguageManagerTest, TextWithReplacesTheFirstMark) {
  Loaded(R"({"Language": [{"KEY": "need", "EN": "You need ### more, ### left"}]})");
  // Just the first ### gives way to the value; the second stays in the text.
  EXPECT_EQ(LanguageManager::TextWith(app, "need", "19.50"), "You need 19.50 more, ### left");
  // A missing key is returned as its own text, and as it holds no mark the value "3" appears
  // nowhere.
  EXPECT_EQ(LanguageManager::TextWith(app, "absent", "3"), "absent");
}

TEST_F(LanguageManagerTest, ApplyingALanguageRunsEveryRefreshStillRegistered) {
  LanguageManager& manager = Loaded();
  std::vector<std::string> seen;
  // Declared before the callback and captured by reference, because the number is known only once
  // Register has returned, while the callback needs it later to remove itself.
  int second = 0;
  manager.Register([&] { seen.push_back("first " + manager.GetTextWithKey("hello")); });
  // Unregisters itself in the middle of Apply's run over the refreshes, which must survive the
  // list changing under it.
  second = manager.Register([&] {
    seen.push_back("second");
    manager.Unregister(second);
  });
  LanguageManager::Apply(app, Language::FR);
  LanguageManager::Apply(app, Language::IT);
  // French runs both refreshes in the order they were registered, Italian just the one that is
  // left. "first Bonjour" also shows that the new language is set before the refreshes run.
  EXPECT_THAT(seen, ::testing::ElementsAre("first Bonjour", "second", "first Ciao"));
}

TEST_F(LanguageManagerTest, PicturesOfTheLanguageFolderComeFirstThenThoseOfThePath) {
  auto write = [&](const std::string& resource) {
    std::filesystem::path file = dir / "pictures" / (resource + ".png");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "png";
    return file.string();
  };
  // redeem exists in both places and menu only in the common one, so the checks below can tell a
  // language picture from the fallback.
  std::string german = write("Language/GER/redeem");
  std::string common = write("Language/buttons/redeem");
  std::string onlyCommon = write("Language/buttons/menu");
  LanguageManager& manager = Loaded();
  manager.SetPictureFolder((dir / "pictures").string());

  manager.SetLanguage(Language::GER);
  EXPECT_EQ(manager.GetLanguageSpr("Language/", "buttons/", "redeem"), german);
  EXPECT_EQ(manager.GetLanguageSpr("Language/", "buttons/", "menu"), onlyCommon);
  EXPECT_EQ(manager.GetLanguageSpr("Language/", "buttons/", "shop"), std::nullopt);
  manager.SetLanguage(Language::EN);  // English never looks in a language folder
  EXPECT_EQ(manager.GetLanguageSpr("Language/", "buttons/", "redeem"), common);
}

// The language follows the stored preference at launch and the login's
// country code (compared exactly), once the manager is installed.
TEST_F(LanguageManagerTest, TheLoginsCountryChoosesAndStoresTheLanguage) {
  // Has to come first: it is the installed manager that reacts to the country set below.
  LanguageManager::Install(app, "");
  const std::pair<const char*, Language> cases[] = {
      {"DE", Language::GER}, {"PT", Language::BRP}, {"BR", Language::EN}, {"RU", Language::RUS},
      {"JP", Language::JP},  {"ES", Language::ES},  {"PL", Language::PL}, {"IT", Language::IT},
      {"UA", Language::UA},  {"FR", Language::FR},  {"de", Language::EN}, {"", Language::EN}};
  for (auto [country, language] : cases) {
    PlayerDataServer::Instance(app)->SetCountry(country);
    EXPECT_EQ(Manager().GetLanguage(), language) << country;
    // The default of -1 would come back if nothing were stored, so a match shows that the choice
    // was written and not just applied.
    EXPECT_EQ(DataManager::GetInt(app, PrefKeys::LocalLanguage, -1), static_cast<int>(language)) << country;
  }
}

TEST_F(LanguageManagerTest, AnAppliedValueOutsideTheLanguagesIsEnglish) {
  LanguageManager::Install(app, "");
  // Sets Japanese first, so that the fall to English after 17 is a visible change and not just the
  // starting state.
  NetBridge::Of(app).applyLanguage(4);
  EXPECT_EQ(Manager().GetLanguage(), Language::JP);
  NetBridge::Of(app).applyLanguage(17);
  EXPECT_EQ(Manager().GetLanguage(), Language::EN);
}

}  // namespace
