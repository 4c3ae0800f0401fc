// Reserve texts, counters and balances are checked where a login or sync
// reply brings them in: a value out of its alphabet or range refuses the
// reply whole, with a log line naming it, and leaves what the client holds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "client/economy/state_machine.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/net/server_values.h"
#include "client/net/state_shot_cache.h"
#include "engine/app/log.h"
#include "tests/net/net_fixture.h"

namespace {

using nettest::Envelope;
using ::testing::HasSubstr;

// 2^64 - 1 does not fit a signed 64-bit integer and would turn into -1 if cast to one, so the case
// expects it to be refused as no whole number, not as out of range.
constexpr std::uint64_t kHugeUnsigned = std::numeric_limits<std::uint64_t>::max();

// A key to overwrite in an otherwise good reply, the value to put there, and a part of the refusal
// text. The text starts at the member itself; the reply tests add the "game_info." prefix that the
// log line carries.
struct HostileValue {
  const char* member;
  Json value;
  const char* named;  ///< what the refusal names
};

/// One bad value in each kind of member a reply carries.
const std::vector<HostileValue>& HostileGameInfo() {
  // Character positions in the expected texts count from 0: in "aan" the refused "n" is character
  // 2. The low 32 bits of 1 << 40 are zero, so a plain cast to a 32-bit int would pass it off as a
  // valid 0.
  static const std::vector<HostileValue> cases = {
      {"slots_common_reserve", "aan", "slots_common_reserve: character 2"},  // past the outcome letters
      {"super_slots2_reserve", "ab~", "super_slots2_reserve: character 2"},
      {"jar_reserve", "ab0", "jar_reserve: character 2"},  // "0" belongs to the fruit stage only
      {"jar_stage", "ab d", "jar_stage: character 2"},
      {"span_ad_reserve", 123, "span_ad_reserve: not a text"},
      {"last_change", -1, "last_change: -1 is outside"},
      {"last_change", "2147483647", "last_change: 2147483647 is outside"},  // the client's next change overflows
      {"daily_boom", std::int64_t{1} << 40, "daily_boom: 1099511627776 is outside"},  // wrapped to 0 before
      {"daily_span", kHugeUnsigned, "daily_span: not a whole number"},
      {"opportunity_ad_ball", "5 balls", "opportunity_ad_ball: not a whole number"},
      {"fix_slots", 1e300, "fix_slots: not a whole number"},
      {"ball_extra", 2'000'000, "ball_extra: 2000000 is outside"},
      {"ball_lifestamp", std::int64_t{-9'000'000'000'000'000'000}, "ball_lifestamp: -9000000000000000000 is outside"},
      {"users_fruit", "1,2,3", "users_fruit: 3 counts"},
      {"users_fruit", "0,0,0,0,0,0,0,0,0,0,0,0,-4,0,0,0,0,0,0,0,0,0,0,0,0", "users_fruit: count 13"},
  };
  return cases;
}

// The untouched GameInfo is checked first: as it is accepted, a refusal in the loop can come only
// from the one member that was changed.
TEST(ServerValues, GameInfoValuesOutOfAlphabetOrRangeAreNamed) {
  EXPECT_EQ(net::CheckGameInfo(nettest::GameInfo()), std::nullopt);
  Json lenient = nettest::GameInfo();
  lenient["daily_boom"] = "3";        // numbers may come as text
  lenient["fix_span"] = 2.0;          // or as reals
  lenient["jar_fruit_stage"] = "0a0Z";
  lenient["float_reserve"] = "??";     // not kept by the client
  lenient["daily_split_ball"] = nullptr;
  EXPECT_EQ(net::CheckGameInfo(lenient), std::nullopt);

  // A fresh GameInfo for each case keeps an earlier bad value from being the one that is named.
  for (const HostileValue& c : HostileGameInfo()) {
    SCOPED_TRACE(c.member);
    Json info = nettest::GameInfo();
    info[c.member] = c.value;
    const std::optional<std::string> refusal = net::CheckGameInfo(info);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_THAT(*refusal, HasSubstr(c.named));
  }
}

// CheckBalance returns the refusal, so an empty result means the balance is taken. 2147483647 is
// the largest 32-bit signed count and passes even as text; one more is refused.
TEST(ServerValues, BalancesMustBeNonNegativeAndFitTheClient) {
  struct Case {
    Json balance;
    bool taken;
  } cases[] = {
      {{{"money", 1.25}, {"chips", 500}}, true},
      {{{"money", "0.5"}, {"chips", "2147483647"}}, true},
      {{{"money", 1.25}, {"chips", 2147483648}}, false},  // narrowed to a negative count before
      {{{"money", 1.25}, {"chips", -1}}, false},
      {{{"money", -0.01}, {"chips", 0}}, false},
      {{{"money", 1e12}, {"chips", 0}}, false},
      {{{"money", "a lot"}, {"chips", 0}}, false},
      {{{"money", Json::array()}, {"chips", 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance.dump());
    EXPECT_EQ(!net::CheckBalance(c.balance).has_value(), c.taken);
  }
}

class HostileReplyTest : public nettest::NetTest {
 protected:
  // The base constructor has already run, so app is ready here. The count adds up over a whole
  // test, which is why tests compare it with a value read just before.
  HostileReplyTest() {
    EventCenter::Get(app).Add(GEventId::kLoginFail, EventCallback<>(this, [this] { ++loginFailures; }));
  }
  /// The error lines of the framework log written while `run` runs, joined.
  template <class Run>
  std::string Errors(Run run) {
    // Declared before the sink, whose lambda appends to it, so the text outlives the sink.
    std::string lines;
    engine::ScopedLogSink sink([&](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Error) lines.append(line).append("\n");
    });
    run();
    return lines;
  }
  int loginFailures = 0;
};

// Installs a good login and a stored shot, then answers one login per hostile value. A refused
// reply must raise one login failure and leave the state machine, the token and the stored shot
// alone.
TEST_F(HostileReplyTest, ALoginWithABadValueIsNotTakenOver) {
  Server().SetLoginData(nettest::LoginData("tok-old"));
  // Kept as a pointer: comparing addresses shows whether a refused reply has replaced the machine.
  economy::StateMachine* before = Server().get_stateMachine();
  (void)StateShotCache::Set(app, R"({"change_begin":"11"})");
  for (const HostileValue& c : HostileGameInfo()) {
    SCOPED_TRACE(c.member);
    Json data = nettest::LoginData("tok-new");
    data["game_info"][c.member] = c.value;
    // Once limits the rule to a single request, so the next round's login gets its own reply and
    // not this one again.
    On("user/auto_login").Reply(200, Envelope(data)).Once();
    const int failures = loginFailures;
    // The reply is handled while the frames run, so they belong inside the captured function;
    // outside it the refusal line would be missed.
    const std::string errors = Errors([&] {
      Api().Login();
      app.AdvanceFrames(2);
    });
    EXPECT_THAT(errors, HasSubstr("login reply refused: game_info." + std::string(c.named)));
    EXPECT_EQ(loginFailures, failures + 1);
    EXPECT_EQ(Server().get_stateMachine(), before);
    EXPECT_EQ(Account().auth, "tok-old");
    EXPECT_EQ(StateShotCache::Get(app), R"({"change_begin":"11"})");
  }
  EXPECT_TRUE(Shown(&SystemPanel::netWorkErrorPanel));

  // Here game_info is good and the balance alone is bad, which shows that the whole login is
  // turned down and not just the balance: the token stays old as well.
  Json poor = nettest::LoginData("tok-new");
  poor["balance"]["chips"] = -7;
  On("user/auto_login").Reply(200, Envelope(poor)).Once();
  Api().Login();
  app.AdvanceFrames(2);
  EXPECT_EQ(Account().auth, "tok-old");
  EXPECT_EQ(Account().currency.coin, 500);
}

TEST_F(HostileReplyTest, ASyncReplyWithABadValueLeavesTheBatchPendingAndTheStateAsItWas) {
  Server().SetLoginData(nettest::LoginData());
  economy::StateMachine& machine = *Server().get_stateMachine();
  std::vector<HostileValue> cases = HostileGameInfo();
  // 1 << 33 is 8589934592, past the 32-bit limit. This case replaces the reply's balance, not a
  // member of game_info, hence the branches on its name below.
  cases.push_back({"balance", {{"money", 1.0}, {"chips", std::int64_t{1} << 33}}, "balance.chips"});
  for (const HostileValue& c : cases) {
    SCOPED_TRACE(c.member);
    machine.AddBall(1);
    // The new ball is still an open change and not in this list; the sync closes it and adds it.
    // In the first round the list goes from 0 to 1, in the second from 1 to 2, as no reply
    // confirms anything.
    const std::size_t pending = machine.GetLastChanges().size();
    // Confirming 11 would drop the first pending change if the reply were taken, and 99 differs
    // from the balances held, so even a partial takeover would show.
    Json info = nettest::GameInfo(11);
    info["jar_reserve"] = "zzzz";  // a refill that must not arrive
    Json data = {{"game_info", info}, {"balance", {{"money", 99.0}, {"chips", 99}}}};
    if (std::string(c.member) == "balance")
      data["balance"] = c.value;
    else
      data["game_info"][c.member] = c.value;
    On("sync/sync").Reply(200, Envelope(data)).Once();
    const std::string queueBefore = machine.SnapShot().mJarReserve;
    const std::string errors = Errors([&] {
      Server().SyncStateToServer(false);
      app.AdvanceFrames(2);
    });
    // The expected text for the balance case already holds its full path, "balance.chips", so it
    // gets no prefix.
    const std::string where = std::string(c.member) == "balance" ? "" : "game_info.";
    EXPECT_THAT(errors, HasSubstr("sync reply refused: " + where + c.named));
    EXPECT_FALSE(Server().SyncInFlight());
    EXPECT_EQ(machine.GetLastChanges().size(), pending + 1);  // nothing confirmed, all kept for the next sync
    EXPECT_EQ(machine.SnapShot().mJarReserve, queueBefore);
    EXPECT_FLOAT_EQ(Account().currency.dollar, 1.25f);
    EXPECT_EQ(Account().currency.coin, 500);
  }
}

}  // namespace
