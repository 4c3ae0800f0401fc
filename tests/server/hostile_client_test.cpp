// A hostile client with honestly signed requests against a real server:
// every change without a cause refuses its whole batch, books nothing and is
// recorded for the operator; mixed with honest play, no balance goes below
// zero and the ledger stays whole.
#include <gmock/gmock.h>

#include <random>

#include "rules/change_grammar.h"
#include "server/game/api_protocol.h"
#include "server/ops/ops_commands.h"
#include "tests/server/api_fixture.h"

namespace pegfall::server::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

int Changes(const std::string& command) { return static_cast<int>(economy::ParseCommand(command).changes.size()); }

class HostileTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    player = Guest("hostile-1");
  }

  /// The batch `command` as changes 1…n, claiming a fortune.
  ApiReply Send(const std::string& command) {
    const std::string n = std::to_string(Changes(command));
    return Sync(player, {{"change_begin", "1"},
                         {"change_end", n},
                         {"command", command},
                         {"money_change", "{\"" + n + "\":1000}"},
                         {"chips_change", "{\"" + n + "\":1000000}"}});
  }

  std::vector<RefusalRecord> Refusals() {
    std::vector<RefusalRecord> found;
    app->GetStore().Read([&](StoreTx& tx) { found = tx.Refusals(player.UserId(), 100); });
    return found;
  }

  Player player;
};

struct Exploit {
  const char* name;
  std::string command;
  int code;
  int change;  ///< the change the refusal names
};

class HostileBatches : public HostileTest, public ::testing::WithParamInterface<Exploit> {};

TEST_P(HostileBatches, AreRefusedWholeBookNothingAndAreRecorded) {
  const Exploit& e = GetParam();
  const ApiReply reply = Send(e.command);
  EXPECT_EQ(reply.code, e.code) << reply.body;
  EXPECT_THAT(reply.json.value("message", ""), HasSubstr("change " + std::to_string(e.change)));
  EXPECT_THAT(Ledger(player), IsEmpty());
  EXPECT_EQ(StoredBalance(player).cents, 0);
  EXPECT_EQ(AutoLogin(player).Data()["game_info"]["last_change"], "0");
  // Sent again it is refused again, and recorded once.
  EXPECT_EQ(Send(e.command).code, e.code);
  const std::vector<RefusalRecord> refusals = Refusals();
  ASSERT_THAT(refusals, SizeIs(1));
  EXPECT_EQ(refusals[0].code, e.code);
  EXPECT_EQ(refusals[0].change, e.change);
  EXPECT_EQ(refusals[0].changeEnd, Changes(e.command));
}

constexpr int kNoCause = api::kNoCause;
constexpr int kNoFunds = api::kNoFunds;

// A new player holds 30 balls ("9E": a drop leaving 29) and no money.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileBatches,
    ::testing::Values(
        // Money from conversions into money blocks, with no outcome that converts.
        Exploit{"money_conversions_without_cause", "9E,c" + Repeat("h", 40) + ",1hhhh", kNoCause, 2},
        // Slot spins of every level with no ball through the gate, no skill, no video spin offered.
        Exploit{"level_1_spins_without_a_gate_pass", "f" + Repeat("d", 30), kNoCause, 1},
        Exploit{"level_2_spin_without_a_gate_pass", "fi", kNoCause, 1},
        Exploit{"level_3_spin_without_a_gate_pass", "fj", kNoCause, 1},
        Exploit{"video_spins_without_a_play_spin", "fee", kNoCause, 1},
        Exploit{"gate_passes_without_balls", "9E,f" + Repeat("c", 5), kNoCause, 4},
        // Purchases and paid spins with the funds missing.
        Exploit{"balls_bought_without_money", "e30,fb", kNoFunds, 2},
        Exploit{"token_wheel_spin_without_tokens", "pa", kNoFunds, 1},
        // Block hits and token conversions when no ball was ever dropped; a million balls.
        Exploit{"hits_without_a_ball", "1abcd", kNoCause, 1},
        Exploit{"blasts_without_a_ball", "5abc", kNoCause, 1},
        Exploit{"token_conversions_without_cause", "b" + Repeat("a", 20), kNoCause, 1},
        Exploit{"a_million_balls", "e1000000", kNoCause, 1},
        Exploit{"pass_rewards_without_balls", "9E,31h,32h,33h", kNoCause, 4},
        // Changes reordered within one batch: what a ball does, sent before the ball.
        Exploit{"hits_before_their_ball", "1abcd,9E", kNoCause, 1},
        Exploit{"gate_pass_before_its_ball", "fc,9E", kNoCause, 1},
        Exploit{"spin_before_its_gate_pass", "9E,fdc", kNoCause, 2},
        Exploit{"pass_reward_before_its_ball", "31h,9E", kNoCause, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileTest, TheOperatorSeesEveryRefusal) {
  ASSERT_EQ(Send("1a").code, api::kNoCause);
  std::ostringstream out;
  ops::ListRefusals(app->GetStore(), out, player.UserId(), 10);
  EXPECT_THAT(out.str(), HasSubstr("1202"));
  EXPECT_THAT(out.str(), HasSubstr("a block hit without its cause"));
}

// The double-token offer records its videos ("ka") and nothing of them is
// paid through the log: however many a batch holds and whatever it claims,
// no money and no token is booked for them.
TEST_F(HostileTest, DoubleTokenVideosBookNothingWhateverTheBatchClaims) {
  const Balance before = StoredBalance(player);
  const ApiReply reply = Send(Repeat("ka,", 50) + "kb");
  ASSERT_EQ(reply.code, 0) << reply.body;
  for (const LedgerEntry& entry : Ledger(player)) {
    EXPECT_EQ(entry.cents, 0) << entry.reason;
    EXPECT_EQ(entry.chips, 0) << entry.reason;
  }
  EXPECT_EQ(StoredBalance(player).cents, before.cents);
  EXPECT_EQ(StoredBalance(player).chips, before.chips);
}

// Random batches, honest and hostile mixed, from several players: whatever the
// server books, balances stay at zero or above, each equals its ledger sum, and
// a player-day's money stays within the day's money blocks plus what the
// queued outcomes it consumed can pay.
TEST_F(HostileTest, MixedHonestAndHostileBatchesKeepEveryBalanceWhole) {
  // Hostile changes no honest batch can justify, put anywhere in an honest batch.
  const std::vector<std::string> hostile{"e1000000", "f" + Repeat("e", 12), "c" + Repeat("a", 400), "1" + Repeat("a", 9000)};
  std::mt19937_64 random(99);
  struct Device {
    Player player;
    std::unique_ptr<SessionPlayer> session;
    std::int64_t cents = 0;  ///< what the honest batches earned
    std::int64_t chips = 0;
  };
  std::vector<Device> devices;
  for (int d = 0; d < 3; ++d) {
    Device device;
    device.player = Guest("mixed-" + std::to_string(d));
    device.session = std::make_unique<SessionPlayer>(SessionFor(device.player, 10 + d));
    device.chips = device.session->Chips();
    devices.push_back(std::move(device));
  }
  for (int round = 0; round < 45; ++round) {
    Device& device = devices[static_cast<std::size_t>(round % 3)];
    const Batch batch = device.session->Play(40, clock.NowSeconds());
    ParamMap params = SessionPlayer::SyncParams({batch});
    if (random() % 3 == 0) {
      // A hostile copy first: refused, and the honest batch is still taken after it.
      std::vector<economy::Change> changes = economy::ParseCommand(params["command"]).changes;
      const std::vector<economy::Change> extra = economy::ParseCommand(hostile[random() % hostile.size()]).changes;
      changes.insert(changes.begin() + static_cast<long>(random() % changes.size()), extra.begin(), extra.end());
      economy::CommandWriter writer;
      for (const economy::Change& c : changes) ASSERT_FALSE(writer.Push(c.letter, c.value));
      ParamMap bad = params;
      bad["command"] = writer.Text();
      bad["change_end"] = std::to_string(batch.begin + writer.ChangeCount() - 1);
      const ApiReply refused = Sync(device.player, bad);
      EXPECT_TRUE(api::RefusesBatch(refused.code)) << bad["command"];
    }
    const ApiReply reply = Sync(device.player, params);
    ASSERT_EQ(reply.code, 0) << reply.body;
    device.session->Confirm(reply.Data()["game_info"]);
    device.cents += batch.cents;
    device.chips += batch.chips;
    clock.Advance(600);
  }
  const GameRules& rules = config.game;
  for (const Device& device : devices) {
    Balance balance;
    Balance sum;
    std::vector<SyncRecord> syncs;
    app->GetStore().Read([&](StoreTx& tx) {
      balance = tx.GetBalance(device.player.UserId());
      sum = tx.LedgerSum(device.player.UserId());
      syncs = tx.SyncLog(device.player.UserId());
    });
    EXPECT_GE(balance.cents, 0);
    EXPECT_GE(balance.chips, 0);
    EXPECT_EQ(balance.cents, sum.cents);
    EXPECT_EQ(balance.chips, sum.chips);
    EXPECT_EQ(balance.cents, device.cents);
    EXPECT_EQ(balance.chips, device.chips);
    // Most a consumed outcome can pay in money: $3 pass rewards, a $2 slot row or 49 money blocks, a wheel prize.
    std::map<std::int64_t, std::int64_t> bookedByDay;
    std::map<std::int64_t, std::int64_t> boundByDay;
    for (const SyncRecord& s : syncs) {
      const std::int64_t day = rules.day.DayNumber(s.receivedAt);
      bookedByDay[day] += s.bookedCents;
      std::int64_t outcomes = 0;
      for (const economy::Change& c : economy::ParseCommand(s.command).changes) {
        if (c.letter == '3' || c.letter == 'p' || (c.letter == 'f' && std::string("deijkl").find(c.value[0]) != std::string::npos)) {
          outcomes += c.letter == 'f' && (c.value[0] == 'j' || c.value[0] == 'l') ? 3 : 1;
        }
      }
      boundByDay[day] += outcomes * 300;
    }
    for (const auto& [day, cents] : bookedByDay) {
      const std::int64_t moneyBlocks = std::max(rules.daily.DailyOutputFor(1), rules.daily.DailyOutputFor(2));
      EXPECT_LE(cents, moneyBlocks + boundByDay[day]) << "day " << day;
    }
  }
}

}  // namespace
}  // namespace pegfall::server::test
