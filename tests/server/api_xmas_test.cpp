#include <gmock/gmock.h>

#include <string>

#include "tests/server/api_fixture.h"

namespace pegfall::server::test {
namespace {

using ::testing::SizeIs;

/// A server whose Christmas event began an hour ago, in the middle of a game
/// day, and runs nine days more; two blocks a day.
class XmasApiTest : public ApiTest {
 protected:
  static constexpr std::int64_t kEventStart = kStart - 3600;
  static constexpr std::int64_t kEventEnd = kStart + 9 * 86400;

  void SetUp() override {
    ServerConfig c = DefaultConfig();
    c.game.xmas = {true, kEventStart, kEventEnd, 2, {10, 40, 60, 120, 200, 320}, {30000, 100000, 150000, 300000, 500000}};
    Start(std::move(c));
    player = Guest("xmas-device");
  }

  /// Syncs the changes `command` (comma-separated, `count` of them) as the next
  /// section, claiming `chips` tokens.
  ApiReply Send(const std::string& command, int count, std::int64_t chips = 0) {
    const std::string end = std::to_string(mLast + count);
    ParamMap params;
    params["change_begin"] = std::to_string(mLast + 1);
    params["change_end"] = end;
    params["command"] = command;
    params["money_change"] = "{\"" + end + "\":0}";
    params["chips_change"] = "{\"" + end + "\":" + std::to_string(chips) + "}";
    const ApiReply reply = Sync(player, params);
    if (reply.code == 0) mLast += count;
    return reply;
  }
  Json Record(const ApiReply& reply) { return reply.Data().at("game_info").at("christmas"); }
  Json LoginRecord() {
    const ApiReply reply = AutoLogin(player);
    EXPECT_EQ(reply.code, 0) << reply.body;
    return reply.Data().at("game_info").value("christmas", Json());
  }

  Player player;
  int mLast = 0;
};

TEST_F(XmasApiTest, AnEventThatBeganTodayGivesTodaysBlocksAndLoginSocksAtOnce) {
  const Json record = player.login.at("game_info").at("christmas");
  EXPECT_EQ(record.at("activity_days"), 1);
  EXPECT_EQ(record.at("today"), 2);
  EXPECT_EQ(record.at("login"), 1);
  EXPECT_EQ(record.at("login_reward"), 2);
  EXPECT_EQ(record.at("end_timestamp"), kEventEnd);
}

TEST_F(XmasApiTest, SocksAndTreeLevelsAreBookedOnlyWithTheirCauses) {
  // Today's login socks, then the day's two blocks.
  ApiReply reply = Send("rc,ra,ra", 3);
  ASSERT_EQ(reply.code, 0) << reply.body;
  EXPECT_EQ(Record(reply).at("sock"), 4);
  EXPECT_EQ(Record(reply).at("today"), 0);
  EXPECT_EQ(Record(reply).at("login"), 0);
  const std::size_t booked = Ledger(player).size();

  struct Case {
    const char* what;
    const char* command;
    int count;
    std::int64_t chips;
  } hostile[] = {
      {"a third block on a day of two", "ra", 1, 0},
      {"a tree level without its ten socks", "rb1", 1, 30000},
      {"the gift-card level paid as tokens", "rb6", 1, 0},
      {"a level the tree does not have", "rb9", 1, 0},
  };
  for (const Case& c : hostile) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(Send(c.command, c.count, c.chips).code, 0);
    EXPECT_THAT(Ledger(player), SizeIs(booked));
  }
  // The login socks are handed over once a day, however often they are claimed.
  reply = Send("rc", 1);
  ASSERT_EQ(reply.code, 0) << reply.body;
  EXPECT_EQ(Record(reply).at("sock"), 4);

  // The next day brings two blocks and four login socks: ten socks pay level 1, once.
  clock.Advance(86400);
  const Json next = LoginRecord();
  EXPECT_EQ(next.at("today"), 2);
  EXPECT_EQ(next.at("login_reward"), 4);
  reply = Send("rc,ra,ra,rb1,rb1", 5, 30000);
  ASSERT_EQ(reply.code, 0) << reply.body;
  EXPECT_EQ(Record(reply).at("sock"), 10);
  EXPECT_EQ(Record(reply).at("reward_status")[0], 1);
  EXPECT_EQ(reply.Data().at("balance").at("chips"), 30000);
}

TEST_F(XmasApiTest, ChangesOfTheEventAreBookedShortlyAfterItsEndButNotLater) {
  clock.Advance(kEventEnd - 1 - clock.NowSeconds());
  EXPECT_FALSE(LoginRecord().is_null());
  // A sock collected just before the end, sent with the next sync.
  clock.Advance(30);
  EXPECT_TRUE(LoginRecord().is_null());  // the event is over for the client
  ApiReply reply = Send("ra", 1);
  EXPECT_EQ(reply.code, 0) << reply.body;
  clock.Advance(XmasRule::kLateSyncSeconds);
  const std::size_t booked = Ledger(player).size();
  EXPECT_NE(Send("ra", 1).code, 0);
  EXPECT_THAT(Ledger(player), SizeIs(booked));
}

}  // namespace
}  // namespace pegfall::server::test
