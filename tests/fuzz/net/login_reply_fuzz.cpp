// A login reply on any bytes, as the client takes it: the nesting bound, the
// JSON reader and the checks of what the reply hands over; a reply they pass
// builds the economy state machine, which is then played a little and given a
// confirmation with the same values. Nothing may fail but a refusal, and a
// slot row of an accepted reply is always a real outcome code.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/economy/state_machine.h"
#include "client/net/reply_depth.h"
#include "client/net/server_values.h"
#include "engine/app/app.h"
#include "engine/app/log.h"
#include "tests/economy/economy_fakes.h"

namespace {

bool IsOutcomeCode(int code) {
  const auto within = [code](int base) { return code >= base && code < base + economy::StateCodec::kIndexCount; };
  return (code >= 0 && code <= 12) || within(1000) || within(2000);
}

void Play(economy::StateMachine& sm) {
  for (int level = 1; level <= 3; ++level)
    for (int row = 1; row <= level; ++row)
      if (!IsOutcomeCode(sm.SlotsCast(row, level))) __builtin_trap();
  if (!IsOutcomeCode(sm.SlotsCastWithAd(1, 1, "n", "s"))) __builtin_trap();
  const int balls = sm.GetBallCount();
  if (balls < 0) __builtin_trap();
  if (sm.GetNextBallTime() < -1 || sm.GetNextBallTime() > economy::StateMachine::BallCD) __builtin_trap();
  (void)sm.CheckNetworkLostConnect();
  (void)sm.GetPassSkills();
  sm.CostBall();
  for (int position = 0; position < economy::StateCodec::kBoardPositions; position += 7) sm.HitAt(position);
  for (int slot = 1; slot <= 4; ++slot) sm.PassSkillCast(slot);
  sm.AddBall(3);
  sm.ToCastSlots(2, 0, true, "n", "s");
  sm.ToCastSlots(3, 0, false, "", "");
  if (sm.GetOneNormalSpanOrder()) sm.SpanByToken();
  (void)sm.GetAdSkill();
  (void)sm.NeedSync();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::App app;
  static const engine::ScopedLogSink quiet([](engine::LogLevel, std::string_view) {});  // refusals are logged
  const std::string content(reinterpret_cast<const char*>(data), size);
  if (!net::NestedWithin(content)) return 0;
  const Json reply = Json::parse(content, nullptr, /*allow_exceptions=*/false);
  if (!reply.is_object()) return 0;
  const auto member = reply.find("data");
  if (member == reply.end() || !member->is_object()) return 0;
  if (net::CheckLoginData(*member)) return 0;  // refused whole, as the client does
  static const Json kNoInfo = Json::object();
  const auto info = member->find("game_info");
  const Json& gameInfo = info != member->end() && info->is_object() ? *info : kNoInfo;

  econtest::FakeHost host;
  host.clock.now = econtest::kStartTime;
  economy::StateMachine sm(app, gameInfo, host.Host());
  Play(sm);
  if (!sm.NextSection()) return 0;
  Json confirmation = gameInfo;
  confirmation["last_change"] = sm.GetLastChanges().back().mEndIndex;
  if (net::CheckGameInfo(confirmation)) return 0;  // the sync reply is checked the same way
  if (!sm.SyncSuccess(confirmation)) __builtin_trap();
  Play(sm);
  return 0;
}
