/*
 * Exercises the single-player progress kept by MGameData: stars, best score, player id, fruits,
 * ball skins and the leaderboards. The calls take the app and hold no object of their own, so a
 * test writes through one call and reads the result through another on the same app. Every test
 * gets a new app on a temporary folder and starts without saved progress. UpdateRanks is handed
 * the time as an argument, so hours pass without waiting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/data/data_manager.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/single/m_game_data.h"
#include "engine/app/app.h"
#include "tests/support/temp_folder.h"

namespace {

class MGameDataTest : public ::testing::Test {
 protected:
  // Must stay above the app: its options come from this folder, and members are destroyed in
  // reverse order, so the app is gone before the folder.
  pegtest::TempFolder dir;
  engine::App app{dir.AppOptions()};
};

TEST_F(MGameDataTest, StarsCountOnceAStageKeepingItsBestResult) {
  struct Step {
    int stage, stars, stageBest, total;
  };
  // Replaying a stage with fewer or as many stars adds nothing; more adds the difference.
  const Step steps[] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 3, 3, 3}, {1, 2, 3, 3}, {2, 2, 2, 5}};
  for (const Step& s : steps) {
    MGameData::AddPlayerAllStars(app, s.stage, s.stars);
    EXPECT_EQ(MGameData::GetStageStars(app, s.stage), s.stageBest);
    EXPECT_EQ(MGameData::GetPlayerAllStars(app), s.total);
  }
}

TEST_F(MGameDataTest, TheBestScoreIsOnlyRaised) {
  MGameData::SetPlayerHighScore(app, 7000);
  MGameData::SetPlayerHighScore(app, 3000);
  EXPECT_EQ(MGameData::GetPlayerHighScore(app), 7000);
}

TEST_F(MGameDataTest, ThePlayerIdIsSixDigitsMadeOnce) {
  MGameData::InitUserData(app);
  const std::string id = MGameData::GetUserId(app);
  ASSERT_EQ(id.size(), 6u);
  EXPECT_GE(std::stoi(id), 500000);
  EXPECT_LT(std::stoi(id), 999999);
  MGameData::InitUserData(app);
  EXPECT_EQ(MGameData::GetUserId(app), id);
}

TEST_F(MGameDataTest, FruitsCountTowardTheCollectionAndNeverGoBelowZero) {
  int refreshes = 0;
  // Subscribed before the first change. The three calls with a known fruit each raise the event,
  // while index 26 raises none.
  EventCenter::Get(app).Add(GEventId::kMRefreshFruit, EventCallback<>(this, [&refreshes] { ++refreshes; }));
  MGameData::AddFruitByIndex(app, 1, 2);
  MGameData::AddFruitByIndex(app, 25, 1);
  MGameData::AddFruitByIndex(app, 25, -4);
  MGameData::AddFruitByIndex(app, 26, 5);  // no such fruit
  EXPECT_EQ(MGameData::GetFruit(app, 1), 2);
  EXPECT_EQ(MGameData::GetFruit(app, 25), 0);
  // Fruit 25 went from 1 to 0, clamped instead of -3, and no longer counts, which leaves fruit 1.
  EXPECT_EQ(MGameData::GetFruitCollect(app), 1);
  EXPECT_EQ(refreshes, 3);
}

TEST_F(MGameDataTest, SkinsStartLockedWithTheDefaultInUse) {
  EXPECT_EQ(MGameData::GetUserUseBallIndex(app), -1);
  EXPECT_FALSE(MGameData::IsBallSkinBought(app, 4));
  MGameData::ShopBallBuy(app, 4);
  EXPECT_TRUE(MGameData::IsBallSkinBought(app, 4));
  EXPECT_FALSE(MGameData::IsBallSkinBought(app, 5));
}

TEST_F(MGameDataTest, TheGeneratedLeaderboardHasTenEntriesPerBoardInItsRanges) {
  MGameData::InitRankData(app);
  for (MGameData::RankBoard board : {MGameData::kScoreBoard, MGameData::kStarBoard}) {
    auto entries = MGameData::GetRankData(app, board);
    ASSERT_EQ(entries.size(), 10u);
    for (int i = 0; i < 10; ++i) {
      EXPECT_THAT(entries[i].name, testing::MatchesRegex("Glimmerball_[1-4][0-9]{5}"));
      EXPECT_GE(entries[i].score, 100000);
      EXPECT_LT(entries[i].score, 300000);
      EXPECT_GE(entries[i].stars, 300);
      EXPECT_LT(entries[i].stars, 500);
      EXPECT_EQ(entries[i].avatar, i);
    }
  }
  EXPECT_EQ(DataManager::GetString(app, "2_Guest_Player_9").substr(0, 12), "Glimmerball_");
}

TEST_F(MGameDataTest, RanksFollowProgressSlipWithTimeAndStayUnrankedBelowTheFloors) {
  const std::int64_t t0 = 1'800'000'000;
  MGameData::SetPlayerHighScore(app, 8000);
  MGameData::UpdateRanks(app, t0);
  EXPECT_EQ(MGameData::GetRank(app, MGameData::kScoreBoard), 999);  // "999+"

  MGameData::SetPlayerHighScore(app, 9000);
  MGameData::SetRank(app, MGameData::kScoreBoard, 500);
  // The higher score improves the rank by 5 to 9 places: from 500 to between 491 and 495.
  MGameData::UpdateRanks(app, t0 + 10);
  const int better = MGameData::GetRank(app, MGameData::kScoreBoard);
  EXPECT_GE(better, 491);
  EXPECT_LE(better, 495);

  MGameData::UpdateRanks(app, t0 + 7200);  // no progress, and not yet two hours since the last change
  EXPECT_EQ(MGameData::GetRank(app, MGameData::kScoreBoard), better);
  // This is 7201 seconds after the update at t0, one more than above, and the rank now slips by 10
  // to 29 places.
  MGameData::UpdateRanks(app, t0 + 7201);
  const int slipped = MGameData::GetRank(app, MGameData::kScoreBoard);
  EXPECT_GE(slipped, better + 10);
  EXPECT_LE(slipped, better + 29);

  MGameData::SetPlayerHighScore(app, 20000);
  MGameData::SetRank(app, MGameData::kScoreBoard, 3);
  MGameData::UpdateRanks(app, t0 + 30000);
  EXPECT_EQ(MGameData::GetRank(app, MGameData::kScoreBoard), 1);  // never above first
}

}  // namespace
