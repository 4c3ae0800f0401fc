/*
 * Checks what the state machine makes of a login reply, before any action is logged. Each test
 * edits the JSON from LoginInfo(), passes it to Build() and reads the result through Shot() and
 * the getters. Covered are lenient number parsing, missing members, the ball supply computed from
 * a time stamp, and the check for used-up outcome queues. The fixture's clock, config and log
 * switch are shared state and have to be set before Build() where a case depends on them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "client/app/debuger.h"
#include "engine/app/log.h"
#include "tests/economy/state_machine_fixture.h"

namespace {

using econtest::kStartTime;
using econtest::LoginInfo;
using testing::Contains;
using testing::HasSubstr;

TEST_F(StateMachineTest, ReadsTheLoginReplyLenientlyAndOpensTheLogAtTheServersLastChange) {
  Json info = LoginInfo();
  info["desktop_stage"] = "5c0" + std::string(46, '7');
  info["daily_output"] = "100";  // numbers sent as text
  info["ball_extra"] = 2.0;
  info["users_fruit"] = "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,7";
  // Set before Build(), since the log opens with the time at which the machine is created.
  host.clock.now = kStartTime + 5;
  auto& sm = Build(info);

  const economy::StateMachineShot shot = Shot();
  EXPECT_EQ(shot.mChangeIndex, 10);
  EXPECT_EQ(shot.mDesktopStage, info["desktop_stage"].get<std::string>());
  EXPECT_EQ(shot.mDailyCoin, 100);
  EXPECT_EQ(shot.mBallExtra, 2);
  EXPECT_EQ(shot.mJarReserve, "abcdefabcd");
  EXPECT_EQ(shot.mSlotsCommonReserve3, "aaaaaaaaaaaa");
  EXPECT_EQ(shot.mFruits, "1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,7");
  EXPECT_EQ(shot.mADBallCount, 5);
  EXPECT_EQ(shot.mCoinChange, 0);
  EXPECT_EQ(shot.mFloatReserve, "");
  EXPECT_EQ(sm.GetFruitAmount(24), 7);
  // There are 25 fruits, numbered 0 to 24; an index past the end reads as 0.
  EXPECT_EQ(sm.GetFruitAmount(25), 0);
  // Counts the kinds owned, not the pieces: 1 and 7 of two kinds give 2.
  EXPECT_EQ(sm.GetFruitsCount(), 2);
  EXPECT_EQ(sm.GetGamePointAt(0, 1), (economy::StatePoint{4, 3}));
  EXPECT_EQ(sm.GetGamePointAt(5, 5), std::nullopt);

  const economy::StateChange& log = sm.GetStateChange();
  EXPECT_EQ(log.GetChangeIndex(), 10);
  EXPECT_FALSE(log.HasChange());
  EXPECT_EQ(sm.GetStateChange().SnapShot().mBeginTime, kStartTime + 5);
}

TEST_F(StateMachineTest, MissingMembersGiveEmptyQueuesAndZeros) {
  auto& sm = Build(Json::object());
  const economy::StateMachineShot shot = Shot();
  EXPECT_EQ(shot.mChangeIndex, 0);
  EXPECT_EQ(shot.mJarReserve, "");
  EXPECT_EQ(shot.mFixSlotsCount, 0);
  EXPECT_EQ(shot.mADBallCount, 0);
  EXPECT_EQ(shot.mFruits, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  // With no members the queues are empty, which counts as exhausted.
  EXPECT_TRUE(sm.CheckNetworkLostConnect());
}

// A member that is absent leaves its counter at 0 and writes no log line, so the log tells "not
// sent" from "sent as 0". The expected line reports 3 ordinary rewards left; the one that must be
// missing reports the remaining ad balls.
TEST_F(StateMachineTest, AdBallsAndFixedSpinsAreReadOnlyWhenPresentAndLogged) {
  Debuger::SetEnableLog(app, true);
  std::vector<std::string> lines;
  // Has to be in place before Build(), which writes the lines while reading the reply.
  engine::ScopedLogSink sink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  Json info = LoginInfo();
  info.erase("opportunity_ad_ball");
  info["fix_slots"] = "3";
  auto& sm = Build(info);
  EXPECT_EQ(sm.GetTodayADBallCount(), 0);
  EXPECT_EQ(sm.GetFixSlotsCount(), 3);
  EXPECT_THAT(lines, Contains(HasSubstr(">>>>>【登录返回】普通奖励剩余次数: 3")));
  EXPECT_THAT(lines, testing::Not(Contains(HasSubstr("广告体力剩余次数"))));

  info.erase("fix_slots");
  EXPECT_EQ(Build(info).GetFixSlotsCount(), 0);
}

// One ball is due every 600 s after the stamp, up to 30, and −1 means that none is due because the
// supply is full. With the stamp 1799 s ago, 1799 / 600 gives 2 balls and 1 s to the next. A stamp
// 599 s ahead is tolerated and the first ball takes 599 + 600 = 1199 s; from 600 s ahead the stamp
// is reset to now. With extra balls the supply counts as full, 30 + 3, and the stamp is left
// alone.
TEST_F(StateMachineTest, BallSupplyRegeneratesFromTheStamp) {
  struct Case {
    const char* name;
    int extra;
    std::int64_t stampFromNow;  ///< stamp − now
    int balls;
    int nextBall;
    std::int64_t stampAfterFromNow;
  } cases[] = {
      {"two regenerated", 0, -1200, 2, 600, -1200},
      {"one second short of three", 0, -1799, 2, 1, -1799},
      {"exactly full", 0, -18000, 30, -1, -18000},
      {"full for hours", 0, -5 * 3600 - 1, 30, -1, -5 * 3600 - 1},
      {"stamp 599 s ahead is kept", 0, 599, 0, 1199, 599},
      {"stamp 600 s ahead is reset", 0, 600, 0, 600, 0},
      {"stamp 601 s ahead is reset", 0, 601, 0, 600, 0},
      {"extras on top of any stamp", 3, 10000, 33, -1, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json info = LoginInfo();
    info["ball_extra"] = c.extra;
    info["ball_lifestamp"] = kStartTime + c.stampFromNow;
    auto& sm = Build(info);
    EXPECT_EQ(sm.GetBallCount(), c.balls);
    EXPECT_EQ(sm.GetNextBallTime(), c.nextBall);
    EXPECT_EQ(Shot().mBallLifeStamp, kStartTime + c.stampAfterFromNow);
  }
}

// A queue is exhausted when it cannot feed one more spin: most need one outcome,
// super_slots1_reserve two and super_slots2_reserve three. The last two limits hold for the new
// machine only, so the same short text passes with the old one.
TEST_F(StateMachineTest, ExhaustedQueuesAreFoundInOrderAndLongSlotQueuesOnlyForTheNewMachine) {
  struct Case {
    const char* key;
    const char* text;
    bool newSlots;
    bool exhausted;
  } cases[] = {
      {"jar_reserve", "", true, true},
      {"jar_fruit_reserve", "", true, true},
      {"fruit_1_reserve", "", true, true},
      {"fruit_2_reserve", "", true, true},
      {"skill_reserve", "", true, true},
      {"slots_common_reserve", "", true, true},
      {"super_slots1_reserve", "a", true, true},
      {"super_slots1_reserve", "a", false, false},
      {"super_slots1_reserve", "aa", true, false},
      {"super_slots2_reserve", "aa", true, true},
      {"super_slots2_reserve", "aa", false, false},
      {"super_slots2_reserve", "aaa", true, false},
      {"slots_ad_reserve", "", false, true},
      {"span_ad_reserve", "", false, true},
      {"span_free_reserve", "", false, true},
      {"jar_stage", "", true, false},  // a stage, not a queue
  };
  Debuger::SetEnableLog(app, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " \"" + c.text + "\"");
    host.config.newSlots = c.newSlots;
    Json info = LoginInfo();
    info[c.key] = c.text;
    std::vector<std::string> lines;
    // Declared after the vector it writes to, so it is destroyed first and never refers to a dead
    // one.
    engine::ScopedLogSink sink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(Build(info).CheckNetworkLostConnect(), c.exhausted);
    if (c.exhausted) {
      // The log must name the queue that caused the result, which shows that no other queue of the
      // login was the reason.
      EXPECT_THAT(lines, Contains(HasSubstr(c.key)));
    }
  }
}

}  // namespace
