// Any bytes as the "command" of a sync: the shared grammar refuses them or
// yields changes, and the server's replay of those changes either applies
// each one or refuses it as impossible, never anything else, and keeps the
// player's state within its bounds and its balances at zero or above.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string_view>

#include "rules/change_grammar.h"
#include "server/config/server_config.h"
#include "server/game/lotto.h"
#include "server/game/outcome_generator.h"
#include "server/game/replay.h"

namespace {

using namespace pegfall::server;

class Claims final : public ClaimBook {
 public:
  Earned ClaimGift() override { return {0, 100}; }
  Earned ClaimCashReturn(std::string_view) override { return {500, 0}; }
};

const ServerConfig& Config() {
  static const ServerConfig config = [] {
    std::ifstream in(std::string(PEGFALL_SOURCE_DIR) + "/server/config/default.json");
    std::ostringstream text;
    text << in.rdbuf();
    ServerConfig parsed = ParseServerConfig(text.str());
    parsed.game.xmas = {true, 0, INT64_MAX / 2, 5, {10, 40, 60, 120, 200, 320}, {1, 2, 3, 4, 5}};
    return parsed;
  }();
  return config;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::int64_t kNow = 1'800'000'000;
  const GameRules& rules = Config().game;
  static const OutcomeGenerator outcomes(rules, 11);
  static const Lotto lotto(rules, outcomes);
  static const PlayerState start = [&] {
    PlayerState s = outcomes.NewPlayer(1, kNow);
    RollDay(s, rules, kNow, 1);
    return s;
  }();

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const economy::CommandParse parse = economy::ParseCommand(text);
  if (!parse) return 0;
  PlayerState state = start;
  Claims claims;
  BookingGuard guard(rules, state.credits, {0, 0});
  Replayer replayer(rules, lotto, state, claims, guard, {kNow, 1});
  std::int64_t number = 0;
  for (const economy::Change& change : parse.changes) {
    try {
      replayer.Apply(change, ++number);
    } catch (const ImpossibleChange&) {
      return 0;
    }
  }
  if (guard.Booked().cents < 0 || guard.Booked().chips < 0) __builtin_trap();
  for (int cell : state.board) {
    if (cell < 0 || cell > 56) __builtin_trap();
  }
  for (int count : state.daily) {
    if (count < 0) __builtin_trap();
  }
  if (state.ballExtra < 0 || state.jarStage.size() != start.jarStage.size()) __builtin_trap();
  return 0;
}
