// The slot ladder under the booking rule: a spin may claim only rows its
// requests (balls through the gate, the spin skill) could have lit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/game/lotto.h"
#include "server/game/outcome_generator.h"
#include "server/game/player_state.h"
#include "server/game/replay.h"
#include "tests/server/server_test_support.h"

namespace pegfall::server {
namespace {

constexpr std::int64_t kNow = 1'800'000'000;

class NoClaims final : public ClaimBook {
 public:
  Earned ClaimGift() override { return {}; }
  Earned ClaimCashReturn(std::string_view) override { return {}; }
};

/// A player with plain queues, a full ball supply and three video super spins left today.
struct LadderRig {
  LadderRig() {
    state.Queue(Reserve::SlotsCommon) = std::string(20, 'a');
    state.Queue(Reserve::SuperSlots1) = std::string(20, 'a');
    state.Queue(Reserve::SuperSlots2) = std::string(30, 'a');
    state.Queue(Reserve::Skill) = "cccc";  // order 3: the spin skill
    state.daily = rules.daily.values;
    state.Counter(Daily::DailySuperSlotsAd) = 3;
    state.ballLifeStamp = kNow - 18000;
    // Balls through the gate without their drops, video spins without a play
    // spin before them: this is about the ladder, not the causes.
    state.credits[Credit::GatePasses] = 100;
    state.credits[Credit::OnceMore] = 100;
  }

  /// Replays "f" + each letter; the letter of the first refused change, or '-' when all were booked.
  char Replay(const std::string& events) {
    for (char e : events) {
      try {
        replayer.Apply({'f', std::string(1, e)}, ++number);
      } catch (const ImpossibleChange&) {
        return e;
      }
    }
    return '-';
  }

  ServerConfig config = test::DefaultConfig();
  const GameRules& rules = config.game;
  OutcomeGenerator outcomes{rules, 7};
  Lotto lotto{rules, outcomes};
  PlayerState state;
  NoClaims claims;
  BookingGuard guard{rules, state.credits, {}};
  Replayer replayer{rules, lotto, state, claims, guard, {kNow, 1}};
  std::int64_t number = 0;
};

TEST(SlotLadderReplay, SpinsClaimOnlyTheRowsTheirRequestsCouldLight) {
  const struct {
    const char* events;
    char refused;  ///< '-': the whole batch is booked
  } cases[] = {
      {"cd", '-'},         // one ball, one row
      {"cci", '-'},        // two balls in quick succession, two rows
      {"ccdcj", '-'},      // a ball during the first spin lights the third row
      {"ccci", '-'},       // fewer rows than lit
      {"ci", 'i'},         // hostile: two rows after one ball
      {"ccj", 'j'},        // hostile: three rows after two balls
      {"j", 'j'},          // hostile: three rows with no ball at all
      {"cl", 'l'},         // hostile: a video spin of three rows after one ball
      {"cck", '-'},        // a video spin of two rows after two balls
      {"fgci", '-'},       // the spin skill asks as a ball does
  };
  for (const auto& c : cases) {
    LadderRig rig;
    EXPECT_EQ(rig.Replay(c.events), c.refused) << c.events;
  }
}

TEST(SlotLadderReplay, TheLadderNeverGoesBeyondThreeAndStaysLitAcrossBatches) {
  LadderRig rig;
  EXPECT_EQ(rig.Replay("cccccc"), '-');
  EXPECT_EQ(rig.state.slotLadder, 3);
  const PlayerState stored = ReadPlayerState(WritePlayerState(rig.state));
  EXPECT_EQ(stored.slotLadder, 3);
  PlayerState later = stored;
  NoClaims noClaims;
  BookingGuard nextGuard{rig.rules, later.credits, {}};
  Replayer next{rig.rules, rig.lotto, later, noClaims, nextGuard, {kNow + 60, 1}};
  next.Apply({'f', "c"}, 1);
  EXPECT_NO_THROW(next.Apply({'f', "j"}, 2));
}

TEST(SlotLadderReplay, AStateStoredBeforeTheLadderCountsAllRowsLit) {
  LadderRig rig;
  std::string text = WritePlayerState(rig.state);
  const std::string key = "\"slot_ladder\":0,";
  ASSERT_NE(text.find(key), std::string::npos) << text;
  text.erase(text.find(key), key.size());
  EXPECT_EQ(ReadPlayerState(text).slotLadder, 3);
}

}  // namespace
}  // namespace pegfall::server
