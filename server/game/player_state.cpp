/*
 * Turns a PlayerState into its stored JSON text and back, and derives the ball count from the
 * clock. Writer and reader spell out the same keys separately, so a new field has to go into both,
 * and the reader needs a fallback for texts stored without it. Queues, daily counters and credits
 * are stored by key name, not by position, so their order may change as long as enum and key table
 * change together.
 */
#include "server/game/player_state.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

#include "server/core/json_text.h"
#include "server/game/slot_ladder_rule.h"

namespace pegfall::server {
namespace {

// Read with the plain (sorted) document: the order of a stored state's members does not matter.
using Json = nlohmann::json;

// Insists on exactly N elements, so changing the board size or the number of fruits makes older
// states unreadable. Its runtime_error is no Json::exception and passes the catch in
// ReadPlayerState unchanged.
template <typename T, std::size_t N>
std::array<T, N> ReadArray(const Json& json) {
  if (!json.is_array() || json.size() != N) throw std::runtime_error("stored state: array of the wrong size");
  std::array<T, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = json[i].get<T>();
  return out;
}

}  // namespace

// The regenerating supply is derived, not stored: one ball per kBallSeconds since the stamp,
// capped at kBallMax. At 600 s a ball, 1500 s after the stamp gives 2, and 18 000 s or more gives
// 30. Spending a regenerated ball therefore means moving the stamp forward.
int PlayerState::BallCount(std::int64_t now) const {
  if (ballExtra > 0) return kBallMax + ballExtra;
  const std::int64_t elapsed = now - ballLifeStamp;
  // A stamp a whole ball period or more ahead of `now` counts as empty; the Replayer constructor
  // resets the stamp at this same bound.
  if (elapsed <= -kBallSeconds) return 0;
  return static_cast<int>(std::clamp<std::int64_t>(elapsed / kBallSeconds, 0, kBallMax));
}

std::string WritePlayerState(const PlayerState& s) {
  JsonText out;
  const auto ints = [&](const auto& values) {
    out.BeginArray();
    for (auto v : values) out.Int(v);
    out.EndArray();
  };
  out.BeginObject().Key("board");
  ints(s.board);
  out.Key("jar_stage").String(s.jarStage).Key("jar_fruit_stage").String(s.jarFruitStage);
  out.Key("reserves").BeginObject();
  for (std::size_t i = 0; i < kReserveCount; ++i) out.Key(kReserveKeys[i]).String(s.reserves[i]);
  out.EndObject().Key("daily").BeginObject();
  for (std::size_t i = 0; i < kDailyCount; ++i) out.Key(kDailyKeys[i]).Int(s.daily[i]);
  out.EndObject().Key("fruits");
  ints(s.fruits);
  out.Key("ball_lifestamp").Int(s.ballLifeStamp).Key("ball_extra").Int(s.ballExtra);
  // No running skill is stored as an empty string, which the reader maps back to 0.
  out.Key("current_skill").String(s.currentSkill == 0 ? std::string() : std::string(1, s.currentSkill));
  out.Key("token_double").Int(s.tokenDouble ? 1 : 0);
  out.Key("slot_ladder").Int(s.slotLadder);
  // `draws` is unsigned, so its digits go out raw and values above INT64_MAX survive the round
  // trip.
  out.Key("day").Int(s.day).Key("draws").Raw(std::to_string(s.draws)).Key("jackpot_day").Int(s.jackpotDay);
  out.Key("lotto").BeginArray();
  // The map becomes an array whose elements carry their own day, since JSON member names can only
  // be strings.
  for (const auto& [day, entry] : s.lotto.entries) {
    out.BeginObject().Key("day").Int(day).Key("commons");
    ints(entry.ticket.commons);
    out.Key("lucky").Int(entry.ticket.lucky).Key("closed").Int(entry.closed ? 1 : 0);
    out.Key("second_chance").Int(entry.secondChance ? 1 : 0);
    out.Key("paid_tokens").Int(entry.paidTokens).Key("paid_cents").Int(entry.paidCents).Key("groups_used");
    ints(entry.groupsUsed);
    out.EndObject();
  }
  const XmasRecord& x = s.xmas;
  out.EndArray().Key("xmas").BeginObject().Key("day").Int(x.day).Key("login").Int(x.login);
  out.Key("login_reward").Int(x.loginReward).Key("today").Int(x.today).Key("sock").Int(x.sock);
  out.Key("activity_days").Int(x.activityDays).Key("reward_status");
  ints(x.rewardStatus);
  out.EndObject().Key("credits").BeginObject();
  for (std::size_t i = 0; i < kCreditCount; ++i) out.Key(kCreditKeys[i]).Int(s.credits.left[i]);
  out.EndObject().EndObject();
  return out.Take();
}

PlayerState ReadPlayerState(std::string_view text) {
  try {
    const Json j = Json::parse(text.begin(), text.end());
    PlayerState s;
    s.board = ReadArray<int, kBoardPositions>(j.at("board"));
    s.jarStage = j.at("jar_stage").get<std::string>();
    s.jarFruitStage = j.at("jar_fruit_stage").get<std::string>();
    for (std::size_t i = 0; i < kReserveCount; ++i) {
      s.reserves[i] = j.at("reserves").at(std::string(kReserveKeys[i])).get<std::string>();
    }
    for (std::size_t i = 0; i < kDailyCount; ++i) s.daily[i] = j.at("daily").at(std::string(kDailyKeys[i])).get<int>();
    s.fruits = ReadArray<int, kFruitKinds>(j.at("fruits"));
    s.ballLifeStamp = j.at("ball_lifestamp").get<std::int64_t>();
    s.ballExtra = j.at("ball_extra").get<int>();
    const std::string skill = j.at("current_skill").get<std::string>();
    s.currentSkill = skill.empty() ? 0 : skill[0];
    s.tokenDouble = j.at("token_double").get<int>() != 0;
    // Older states lack it: their players may be mid-session with all rows lit.
    s.slotLadder = j.contains("slot_ladder") ? j.at("slot_ladder").get<int>() : kSlotLadderTop;
    s.day = j.at("day").get<std::int64_t>();
    s.draws = j.at("draws").get<std::uint64_t>();
    s.jackpotDay = j.at("jackpot_day").get<int>();
    for (const Json& e : j.at("lotto")) {
      LottoEntry entry;
      entry.ticket.commons = e.at("commons").get<std::vector<int>>();
      entry.ticket.lucky = e.at("lucky").get<int>();
      entry.closed = e.at("closed").get<int>() != 0;
      entry.secondChance = e.at("second_chance").get<int>() != 0;
      entry.paidTokens = e.at("paid_tokens").get<std::int64_t>();
      entry.paidCents = e.at("paid_cents").get<std::int64_t>();
      if (e.contains("groups_used")) entry.groupsUsed = e.at("groups_used").get<std::vector<int>>();  // older states lack it
      // The element's day becomes the map key again; of two elements with the same day the later
      // wins.
      s.lotto.entries[e.at("day").get<std::int64_t>()] = entry;
    }
    const Json& x = j.at("xmas");
    s.xmas.day = x.at("day").get<std::int64_t>();
    s.xmas.login = x.at("login").get<int>();
    s.xmas.loginReward = x.at("login_reward").get<int>();
    s.xmas.today = x.at("today").get<int>();
    s.xmas.sock = x.at("sock").get<int>();
    s.xmas.activityDays = x.at("activity_days").get<int>();
    s.xmas.rewardStatus = x.at("reward_status").get<std::vector<int>>();
    // States stored before the booking guard carry no credits: they start empty.
    if (const auto credits = j.find("credits"); credits != j.end()) {
      // Once the object is present it must hold every credit key: a missing one fails the whole
      // read.
      for (std::size_t i = 0; i < kCreditCount; ++i) {
        s.credits.left[i] = credits->at(std::string(kCreditKeys[i])).get<std::int64_t>();
      }
    }
    return s;
  } catch (const Json::exception& e) {
    // Broken JSON, missing keys and wrong types all leave as the runtime_error the header
    // promises.
    throw std::runtime_error(std::string("stored state: ") + e.what());
  }
}

}  // namespace pegfall::server
