/*
 * Checks how the player record is created, moved on to a new day, encrypted to disk, read back and
 * recovered when the save cannot be read. The tests reach the record through PlayerData's static
 * calls on the fixture's app, set the fixture's today to move the date, and use Restart to read
 * the record back from the save file. App, date and file are shared within a test, so order
 * matters: a change has to reach the disk before a restart can show it, and the record is fetched
 * again after each restart.
 */
#include "client/data/player_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "client/data/player_currency.h"
#include "client/framework/json.h"
#include "client/framework/save_cipher.h"
#include "client/app/debuger.h"
#include "tests/data/data_fixture.h"
#include "tests/framework/log_capture.h"

namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::SizeIs;

using PlayerDataTest = DataTest;

// Builds save bytes with the same cipher and, by default, the same secret that the app's own saves
// decrypt with, so a test can plant JSON of its choice. Passing another secret gives a file that
// the app cannot open.
std::string Encrypt(const std::string& json, const SaveSecret& secret = TestSecret()) {
  return SaveCipher(secret).Encrypt(json);
}

TEST_F(PlayerDataTest, AFirstRunMakesANewRecordAndRunsItsFirstDay) {
  // Without this check a leftover save could supply the values below. Nothing here calls Save, so
  // the file found at the end was written by the first access to the record.
  ASSERT_FALSE(std::filesystem::exists(SaveFile()));
  const PlayerAccountData& account = PlayerData::Account(*app);
  EXPECT_EQ(account.power, 30);
  EXPECT_TRUE(account.isOranic);
  EXPECT_TRUE(account.audio);
  EXPECT_TRUE(account.vibration);
  EXPECT_FALSE(account.music);
  EXPECT_EQ(account.lastRateTimeStamp, -1);
  EXPECT_EQ(account.currencyType, "USD");
  EXPECT_EQ(account.countryCode, "+1");
  EXPECT_EQ(account.loginDay, 1);
  EXPECT_EQ(account.slot_times, 10);
  EXPECT_TRUE(account.slot_refresh);
  EXPECT_EQ(account.lastLoginDate, 20240301);
  EXPECT_EQ(PlayerData::Game(*app).roleId, 1001);
  EXPECT_TRUE(std::filesystem::exists(SaveFile()));
}

TEST_F(PlayerDataTest, EachNewDateShrinksTheSlotAllowanceOverTheFirstLoginDays) {
  // The login day counts dates played, not calendar days: the jump from 20240302 to 20240305 only
  // moves it from 2 to 3. The allowance goes 10, 5, 3 and then 0, where the refresh flag turns
  // false as well.
  struct Day {
    int date;
    int loginDay, slotTimes;
    bool slotRefresh;
  };
  // A restart on the same date changes nothing; each new date is one more login day.
  const Day days[] = {
      {20240301, 1, 10, true}, {20240301, 1, 10, true}, {20240302, 2, 5, true},
      {20240305, 3, 3, true},  {20240306, 4, 0, false}, {20240307, 5, 0, false},
  };
  for (const Day& day : days) {
    today = day.date;
    Restart();
    const PlayerAccountData& account = PlayerData::Account(*app);
    EXPECT_EQ(account.loginDay, day.loginDay) << day.date;
    EXPECT_EQ(account.slot_times, day.slotTimes) << day.date;
    EXPECT_EQ(account.slot_refresh, day.slotRefresh) << day.date;
  }
}

TEST_F(PlayerDataTest, ANewDayStartsTodaysCountsAgainAndKeepsTheTotals) {
  PlayerGameData& game = PlayerData::Game(*app);
  PlayerAccountData& account = PlayerData::Account(*app);
  game.AddGrid(1, 7);
  game.AddPassReward(*app, 4);
  game.AddSkillRefreshDay(2);
  account.AddPowerBuyTimes(*app);
  account.isTriggerRate = true;
  // 1 is no day's allowance, so a refill shows: a wrong one on the same date would give 10, and
  // the right one on the second day gives 5.
  account.slot_times = 1;

  PlayerData::CheckNewDay(*app);  // same date
  EXPECT_EQ(game.GetTodayDollarGridCount(), 7);
  EXPECT_EQ(account.powerBuyCount, 1);
  EXPECT_EQ(account.slot_times, 1);

  today = 20240302;
  PlayerData::CheckNewDay(*app);
  // AddGrid fed both today's count and the total for type 1, and the skill refresh likewise fed a
  // daily and a total figure. Only the daily halves go back to zero.
  EXPECT_EQ(game.GetTodayDollarGridCount(), 0);
  EXPECT_EQ(game.gridCount[1], 7);
  EXPECT_EQ(game.GetPassRewardByIndex(4), 0);
  EXPECT_EQ(game.GetSkillDayRefreshTime(2), 0);
  EXPECT_EQ(game.GetSkillTotalTime(), 1);
  EXPECT_EQ(account.powerBuyCount, 0);
  EXPECT_FALSE(account.isTriggerRate);
  EXPECT_EQ(account.slot_times, 5);

  Restart();  // the new day was saved
  // 2 rather than 3: the restart falls on the date that was already counted, so it adds no login
  // day.
  EXPECT_EQ(PlayerData::Account(*app).loginDay, 2);
  EXPECT_EQ(PlayerData::Game(*app).gridCount[1], 7);
}

TEST_F(PlayerDataTest, TheRecordComesBackWholeFromTheEncryptedFile) {
  PlayerData& record = PlayerData::Instance(*app);
  PlayerAccountData& a = record.mAccount;
  a.userId = "u-1842";
  a.auth = "token ünïcode";
  a.currency = {123456, 42.25f};
  // This timestamp, useBallCount and the skill total further down do not fit in 32 bits, so a
  // field narrowed while writing or reading would fail the final comparison.
  a.lastRateTimeStamp = 1'700'000'000'123;
  a.useBallCount = 5'000'000'000;
  a.lastLoginTimeStamp = 1'710'000'000;
  a.music = true;
  a.country = "UA";
  a.Token2X_cool_time = 99;
  a.playerAB = PlayerAbTest{"B"};
  record.mGame.fruitCountList[24] = 3;
  record.mGame.skillRefreshTotal[9] = 7'000'000'000;
  record.mGame.roleId = 1002;
  ASSERT_TRUE(PlayerData::Save(*app));
  // A copy, because the restart replaces the record that the reference points to.
  PlayerData saved = record;

  const std::string bytes = ReadBytes(SaveFile());
  EXPECT_EQ(bytes.find("u-1842"), std::string::npos);
  Json file = Json::parse(SaveCipher(TestSecret()).Decrypt(bytes));
  // The keys are gathered in file order to pin the layout. Alphabetical order would put
  // Token2X_cool_time before userId, since capitals sort first, so the checks on front and back
  // fail if the fields get sorted.
  std::vector<std::string> top, account;
  for (const auto& [k, v] : file.items()) top.push_back(k);
  for (const auto& [k, v] : file["mAccount"].items()) account.push_back(k);
  EXPECT_THAT(top, ElementsAre("mAccount", "mGame"));
  ASSERT_THAT(account, SizeIs(27));
  EXPECT_EQ(account.front(), "userId");
  EXPECT_EQ(account[3], "currency");
  EXPECT_EQ(account.back(), "Token2X_cool_time");
  EXPECT_FALSE(file["mAccount"].contains("playerAB"));

  Restart();
  PlayerData& loaded = PlayerData::Instance(*app);
  EXPECT_FALSE(loaded.mAccount.playerAB.has_value());  // it lives under its own preference
  // The copy still holds the test group that the file leaves out, so it is cleared before the
  // records are compared whole.
  saved.mAccount.playerAB.reset();
  EXPECT_EQ(loaded, saved);
}

TEST_F(PlayerDataTest, PayoutsAreWrittenAtTheEndOfAFrameAtMostOnceASecond) {
  PlayerData::Instance(*app);
  app->Advance(1.0);  // past the second after the first save
  const std::string before = ReadBytes(SaveFile());
  // Twenty payouts of 5 make the 100 coins expected after the restart, and all of them share one
  // write.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(PlayerCurrency::AddCoin(*app, 5));
  PlayerData::Instance(*app).mGame.AddPassReward(*app, 0);
  EXPECT_EQ(ReadBytes(SaveFile()), before) << "written before the frame ended";
  app->Frame(engine::App::kHeadlessFrameDelta);
  const std::string written = ReadBytes(SaveFile());
  EXPECT_NE(written, before);

  // Adding 0 leaves the total alone but still asks for a write. After 0.5 s the file must be
  // unchanged; after 0.5 + 0.6 = 1.1 s the one-second gap has passed and the bytes must differ.
  ASSERT_TRUE(PlayerCurrency::AddCoin(*app, 0));
  app->Advance(0.5);
  EXPECT_EQ(ReadBytes(SaveFile()), written) << "a second write within the second";
  app->Advance(0.6);
  EXPECT_NE(ReadBytes(SaveFile()), written);

  // A payout whose frame never ended is written when the App closes.
  ASSERT_TRUE(PlayerCurrency::AddDollar(*app, 0.25f));
  Restart();
  EXPECT_EQ(PlayerData::Account(*app).currency.coin, 100);
  EXPECT_FLOAT_EQ(PlayerData::Account(*app).currency.dollar, 0.25f);
  EXPECT_EQ(PlayerData::Instance(*app).mGame.GetPassRewardByIndex(0), 1);
}

TEST_F(PlayerDataTest, AnUnreadableSaveIsKeptAsideAndAFreshRecordStarts) {
  const std::string valid = Encrypt(R"({"mAccount":{"userId":"u1"},"mGame":{}})");
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The last four cases are encrypted with the right secret, so they get past decryption and fail
  // later: on parsing, on the top-level shape, on a field's type and on a part's type. The flipped
  // byte changes one bit and keeps the length.
  const Case cases[] = {
      {"empty", ""},
      {"shorter than the vector", "0123456789"},
      {"random bytes", std::string(64, '\x5a')},
      {"another password", Encrypt(R"({"mAccount":{},"mGame":{}})", TestSecret("someone-elses-key"))},
      {"a flipped last byte", valid.substr(0, valid.size() - 1) + static_cast<char>(valid.back() ^ 1)},
      {"not JSON", Encrypt("mAccount=1")},
      {"JSON but no record", Encrypt("[1,2,3]")},
      {"a field of the wrong type", Encrypt(R"({"mAccount":{"power":"thirty"},"mGame":{}})")},
      {"a part that is no object", Encrypt(R"({"mAccount":7,"mGame":{}})")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files set aside by the previous case would spoil the count of one below.
    for (const auto& old : AsideFiles()) std::filesystem::remove(old);
    WriteBytes(SaveFile(), c.bytes);
    // Closed before the capture starts, so that whatever the old app logs on its way out is not
    // counted.
    app.reset();
    LogCapture log;
    Restart();

    const PlayerAccountData& account = PlayerData::Account(*app);
    EXPECT_EQ(account.userId, "");
    EXPECT_EQ(account.loginDay, 1);
    EXPECT_EQ(account.slot_times, 10);
    const auto aside = AsideFiles();
    ASSERT_THAT(aside, SizeIs(1));
    EXPECT_EQ(ReadBytes(aside[0]), c.bytes);
    int warnings = 0;
    // A warning counts only if it names the file that was set aside, so the log tells where the
    // old save went.
    for (const auto& [level, line] : log.lines)
      warnings += level == engine::LogLevel::Warning && line.find(aside[0].filename().string()) != std::string::npos;
    EXPECT_EQ(warnings, 1);

    Restart();  // the fresh record was saved and reads back
    // Still one: had the fresh record been unreadable too, this restart would have set a second
    // file aside.
    EXPECT_THAT(AsideFiles(), SizeIs(1));
    EXPECT_EQ(PlayerData::Account(*app).loginDay, 1);
  }
}

TEST_F(PlayerDataTest, TwoUnreadableSavesInOneSecondAreBothKept) {
  for (const char* bytes : {"first broken save", "second broken save"}) {
    WriteBytes(SaveFile(), bytes);
    Restart();
    PlayerData::Load(*app);
  }
  // The contents are compared, not just the number of files, because a second save put under the
  // first one's name would replace it. The order of the listing does not matter.
  std::vector<std::string> kept;
  for (const auto& path : AsideFiles()) kept.push_back(ReadBytes(path));
  EXPECT_THAT(kept, ::testing::UnorderedElementsAre("first broken save", "second broken save"));
}

TEST_F(PlayerDataTest, SavedListsOfTheWrongLengthArePutRight) {
  // The saved date equals the fixture's starting date. Any other would begin a new day and zero
  // todayPassCount before it could be checked. Short lists are padded with zeros (2 to 25), long
  // ones cut (17 to 15), and a missing one such as skillCount is filled with zeros.
  WriteBytes(
      SaveFile(),
      Encrypt(R"({"mAccount":{"lastLoginDate":20240301},)"
              R"("mGame":{"fruitCountList":[3,4],"todayPassCount":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]}})"));
  Debuger::SetEnableLog(*app, true);
  LogCapture log;
  const PlayerGameData& game = PlayerData::Game(*app);
  ASSERT_THAT(game.fruitCountList, SizeIs(25));
  // Fruit ids start at 1, so id 25 is the last entry, while pass rewards are indexed from 0 and
  // index 14 holds the fifteenth value.
  EXPECT_EQ(game.GetFruitCountById(1), 3);
  EXPECT_EQ(game.GetFruitCountById(2), 4);
  EXPECT_EQ(game.GetFruitCountById(25), 0);
  EXPECT_THAT(game.todayPassCount, SizeIs(15));
  EXPECT_EQ(game.GetPassRewardByIndex(14), 15);
  EXPECT_THAT(game.skillCount, SizeIs(10));
  EXPECT_THAT(game.skillCount, Each(0));
  // The message shows the list as it was saved, before the padding.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, ">>>>>水果数据有误: 3,4"), 1);
}

TEST_F(PlayerDataTest, ASecondRecordIsRefusedAndTheFirstKept) {
  PlayerData::Account(*app).userId = "first";
  PlayerData other;
  other.mAccount.userId = "second";
  LogCapture log;
  EXPECT_FALSE(PlayerData::SetInstance(*app, other));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "[Quillmark] --> Player Data Load Error"), 1);
  EXPECT_EQ(PlayerData::Account(*app).userId, "first");
}

TEST_F(PlayerDataTest, TheRecordNeedsItsSecretFirst) {
  engine::App bare(dir.AppOptions());
  EXPECT_THROW(PlayerData::Instance(bare), std::logic_error);
  // Without a secret, Save answers false where Instance throws, so a caller of Save has to look at
  // the result.
  EXPECT_FALSE(PlayerData::Save(bare));
  PlayerData::Instance(*app);
  // The options are fixed once the record exists. The short salt is therefore tried on the bare
  // app, where no record can cause the other exception first.
  EXPECT_THROW(PlayerData::Setup(*app, PlayerDataOptions{TestSecret(), {}}), std::logic_error);
  SaveSecret shortSalt = TestSecret();
  shortSalt.salt.pop_back();
  EXPECT_THROW(PlayerData::Setup(bare, PlayerDataOptions{shortSalt, {}}), std::invalid_argument);
}

TEST_F(PlayerDataTest, ClearingStartsANewPlayerOnDisk) {
  PlayerData::Account(*app).userId = "u7";
  PlayerData::Account(*app).currency.coin = 900;
  // The 900 coins are saved first, so finding 0 after the restart shows that the clearing reached
  // the file and not just memory.
  PlayerData::Save(*app);
  PlayerData::ClearPlayerData(*app);
  EXPECT_EQ(PlayerData::Account(*app).userId, "");
  EXPECT_EQ(PlayerData::Account(*app).loginDay, 0);
  Restart();  // the cleared record starts its first day on the next run
  EXPECT_EQ(PlayerData::Account(*app).currency.coin, 0);
  EXPECT_EQ(PlayerData::Account(*app).loginDay, 1);
}

TEST_F(PlayerDataTest, AFailedSaveIsReportedAndTheRecordKeptAndTriedAgain) {
  PlayerData::Account(*app).currency.coin = 55;
  std::filesystem::remove(SaveFile());
  std::filesystem::create_directory(SaveFile());  // nothing can replace it now
  LogCapture log;
  // True means only that the write was queued. Flush waits for the writer to finish, and the next
  // frame picks up the failure and logs it once.
  EXPECT_TRUE(PlayerData::Save(*app));  // handed off the frame
  app->Get<engine::FileWriter>().Flush();
  app->Frame(engine::App::kHeadlessFrameDelta);  // the outcome is looked at on the frame
  EXPECT_EQ(PlayerData::Account(*app).currency.coin, 55);
  int errors = 0;
  for (const auto& [level, line] : log.lines) errors += level == engine::LogLevel::Error;
  EXPECT_EQ(errors, 1);

  std::filesystem::remove(SaveFile());
  // Save is not called again here: a failed write leaves the record due for another attempt, which
  // can succeed now that the directory is gone.
  app->Advance(1.1);  // the retry, a second later
  Restart();
  EXPECT_EQ(PlayerData::Account(*app).currency.coin, 55);
}

}  // namespace
