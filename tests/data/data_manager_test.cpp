/*
 * Pins the keys and text forms in which DataManager and the PlayerData counters keep values in the
 * App's preferences, since data written by an earlier run depends on them. Tests write through the
 * higher layer, look at engine::Preferences directly for the raw entry, and read the value back.
 * The install test also moves the fixture's date and the device's version code to show that the
 * first values stick.
 */
#include "client/data/data_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/data/player_data.h"
#include "engine/device/device.h"
#include "engine/storage/preferences.h"
#include "tests/data/data_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using DataManagerTest = DataTest;

TEST_F(DataManagerTest, BooleansAreStoredAsTextAndReadWithATextDefault) {
  EXPECT_FALSE(DataManager::GetBool(*app, "missing", "False"));
  EXPECT_TRUE(DataManager::GetBool(*app, "missing", "True"));
  // The default is text that is parsed as well; one that is neither "True" nor "False" counts as
  // false.
  EXPECT_FALSE(DataManager::GetBool(*app, "missing", "neither"));

  DataManager::SetBool(*app, "flag", true);
  EXPECT_EQ(app->Get<engine::Preferences>().GetString("flag"), "True");
  EXPECT_TRUE(DataManager::GetBool(*app, "flag", "False"));
  DataManager::SetBool(*app, "flag", false);
  EXPECT_EQ(app->Get<engine::Preferences>().GetString("flag"), "False");

  struct Case {
    const char* stored;
    const char* def;
    bool value;
  };
  // Case and surrounding spaces do not matter, so " TRUE " is true. A stored "false" wins over the
  // default "True", while "yes" is not a boolean and leaves the decision to the default.
  const Case cases[] = {
      {" TRUE ", "False", true}, {"false", "True", false}, {"yes", "True", true}, {"", "False", false}};
  for (const Case& c : cases) {
    DataManager::SetString(*app, "text", c.stored);
    EXPECT_EQ(DataManager::GetBool(*app, "text", c.def), c.value) << '"' << c.stored << '"';
  }
}

TEST_F(DataManagerTest, IntDictionariesRoundTripAndBadTextReadsEmpty) {
  // Covers a negative key and a zero value. These keys sort the same way as numbers and as text,
  // so the expected string below has one possible order.
  const std::map<int, int> map{{-3, 7}, {1, 0}, {42, 1000000}};
  DataManager::SetIntDictionary(*app, "dict", map);
  EXPECT_EQ(DataManager::GetString(*app, "dict"), R"({"-3":7,"1":0,"42":1000000})");
  EXPECT_EQ(DataManager::GetIntDictionary(*app, "dict"), map);

  EXPECT_THAT(DataManager::GetIntDictionary(*app, "missing"), IsEmpty());
  for (const char* text : {"{\"1\":2", "[1,2]", "not json", ""}) {
    DataManager::SetString(*app, "dict", text);
    EXPECT_THAT(DataManager::GetIntDictionary(*app, "dict"), IsEmpty()) << text;
  }
  // One bad member does not spoil the rest: "x" is not a number and is dropped, while the text "9"
  // is converted to 9.
  DataManager::SetString(*app, "dict", R"({"5":3,"x":4,"7":"9"})");
  EXPECT_EQ(DataManager::GetIntDictionary(*app, "dict"), (std::map<int, int>{{5, 3}, {7, 9}}));
}

TEST_F(DataManagerTest, IntArraysKeepOneKeyPerElementAndTheLength) {
  DataManager::SetIntArray(*app, "stage", {4, 0, -2});
  engine::Preferences& prefs = app->Get<engine::Preferences>();
  // The length is kept under the name plus "IntArray", and element i under that same key followed
  // by i. {4, 0, -2} therefore stores 3 as the length and -2 under index 2.
  EXPECT_EQ(prefs.GetInt("stageIntArray"), 3);
  EXPECT_EQ(prefs.GetInt("stageIntArray2"), -2);
  EXPECT_THAT(DataManager::GetIntArray(*app, "stage"), ElementsAre(4, 0, -2));
  EXPECT_THAT(DataManager::GetIntArray(*app, "none"), IsEmpty());
  // Storing an empty list has to hide the three elements written before it.
  DataManager::SetIntArray(*app, "stage", {});
  EXPECT_THAT(DataManager::GetIntArray(*app, "stage"), IsEmpty());

  DataManager::ClearData(*app);
  // Clearing must remove the element entries as well as the length.
  EXPECT_FALSE(prefs.HasKey("stageIntArray0"));
}

TEST_F(DataManagerTest, JackpotCountersAreKeptPerUserAndDay) {
  // The user id is the prefix of the stored keys, as in "u42_jackpot_3", so it has to be set
  // before a counter is touched.
  PlayerData::Account(*app).userId = "u42";
  PlayerData::AddJackpotADTimesByIndex(*app, 3);
  PlayerData::AddJackpotADTimesByIndex(*app, 3);
  EXPECT_EQ(PlayerData::GetJackpotADTimesByIndex(*app, 3), 2);
  EXPECT_EQ(PlayerData::GetJackpotADTimesByIndex(*app, 4), 0);
  EXPECT_FALSE(PlayerData::GetJackpotRewardState(*app, 3));
  PlayerData::JackpotGetReward(*app, 3);
  EXPECT_TRUE(PlayerData::GetJackpotRewardState(*app, 3));

  engine::Preferences& prefs = app->Get<engine::Preferences>();
  EXPECT_EQ(prefs.GetInt("u42_jackpot_3"), 2);
  EXPECT_EQ(prefs.GetString("u42_jackpot_reward_3"), "True");
  // Another user id leads to other keys, so the count of 2 stays with u42 and this user starts at
  // 0.
  PlayerData::Account(*app).userId = "u43";
  EXPECT_EQ(PlayerData::GetJackpotADTimesByIndex(*app, 3), 0);
}

TEST_F(DataManagerTest, ThePauseTimeIsDecimalText) {
  EXPECT_EQ(PlayerData::GetAppPauseTime(*app), 0);
  // The value is too large for 32 bits, so narrowing it to an int on the way in or out would show
  // here.
  PlayerData::SetAppPauseTime(*app, 1'712'345'678'901);
  EXPECT_EQ(app->Get<engine::Preferences>().GetString("AppPauseTimestamp"), "1712345678901");
  EXPECT_EQ(PlayerData::GetAppPauseTime(*app), 1'712'345'678'901);
  DataManager::SetString(*app, "AppPauseTimestamp", "12abc");
  // Digits followed by letters are refused as a whole: the result is 0, the same as for no stored
  // time, and not 12.
  EXPECT_EQ(PlayerData::GetAppPauseTime(*app), 0);
}

TEST_F(DataManagerTest, TheInstallVersionAndDateAreTheFirstRunsForEver) {
  // Set before the first InstallVersion call, because the code found then is the one that must be
  // kept.
  app->Get<engine::Device>().SetVersionCode(21);
  EXPECT_EQ(PlayerData::InstallVersion(*app), 21);
  EXPECT_EQ(PlayerData::InstallDate(*app), 20240301);
  app->Get<engine::Device>().SetVersionCode(22);
  // The fixture's date callback reads this member, so assigning it moves the date the App sees.
  today = 20240415;
  EXPECT_EQ(PlayerData::InstallVersion(*app), 21);
  EXPECT_EQ(PlayerData::InstallDate(*app), 20240301);
  engine::Preferences& prefs = app->Get<engine::Preferences>();
  EXPECT_EQ(prefs.GetInt("game_installVersion"), 21);
  EXPECT_EQ(prefs.GetInt("game_installDate"), 20240301);
}

}  // namespace
