// Construction, snapshots, the ball supply and the exhausted-queue check.
// The operations are in state_machine_board.cpp and state_machine_rewards.cpp,
// the change log's cutting and merging in state_machine_sync.cpp.
#include "client/economy/state_machine.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/json_tool.h"
#include "client/app/debuger.h"
#include "client/app/t_logger.h"
#include "engine/app/app.h"

namespace economy {

namespace {

// Until the first log opens, the last change is the server's.
StateMachineShot AtChange(int changeIndex) {
  StateMachineShot shot;
  shot.mChangeIndex = changeIndex;
  return shot;
}

}  // namespace

// The log starts as a placeholder that carries only the server's last_change, because SnapShot
// takes its change number from the open log. With last_change 120 the login snapshot gets 120, the
// real log opens on that snapshot, and the first recorded change is 121.
StateMachine::StateMachine(engine::App& app, const Json& gameInfo, StateMachineHost host)
    : mApp(app), mHost(host), mStateChange(AtChange(JsonTool::GetInt(gameInfo, "last_change")), 0) {
  mDesktopStage = ReadBoardText(JsonTool::GetString(gameInfo, "desktop_stage"));
  mDailyCoin = JsonTool::GetInt(gameInfo, "daily_output");
  mJarStage = JsonTool::GetString(gameInfo, "jar_stage");
  mJarFruitStage = JsonTool::GetString(gameInfo, "jar_fruit_stage");
  mJarReserve = JsonTool::GetString(gameInfo, "jar_reserve");
  mJarFruitReserve = JsonTool::GetString(gameInfo, "jar_fruit_reserve");
  mSkillReserve = JsonTool::GetString(gameInfo, "skill_reserve");
  mSlotsCommonReserve = JsonTool::GetString(gameInfo, "slots_common_reserve");
  // The queue numbers are one apart: super_slots1_reserve fills mSlotsCommonReserve2 and
  // super_slots2_reserve fills mSlotsCommonReserve3.
  mSlotsCommonReserve2 = JsonTool::GetString(gameInfo, "super_slots1_reserve");
  mSlotsCommonReserve3 = JsonTool::GetString(gameInfo, "super_slots2_reserve");
  mSlotsAdReserve = JsonTool::GetString(gameInfo, "slots_ad_reserve");
  mFruit1Reserve = JsonTool::GetString(gameInfo, "fruit_1_reserve");
  mFruit2Reserve = JsonTool::GetString(gameInfo, "fruit_2_reserve");
  mDaily_super_slots_ad = JsonTool::GetInt(gameInfo, "daily_super_slots_ad");
  mSmallBoomCount = JsonTool::GetInt(gameInfo, "daily_boom");
  mSplitBallCount = JsonTool::GetInt(gameInfo, "daily_split_ball");
  mBallExtra = JsonTool::GetInt(gameInfo, "ball_extra");
  mBallLifeStamp = JsonTool::GetLong(gameInfo, "ball_lifestamp");
  mDaily_multiple_stage_reward = JsonTool::GetInt(gameInfo, "daily_multiple_stage_reward");
  mSpanFreeReserve = JsonTool::GetString(gameInfo, "span_free_reserve");
  mSpanAdRserve = JsonTool::GetString(gameInfo, "span_ad_reserve");
  mDailySpanMax = JsonTool::GetInt(gameInfo, "daily_span_max");
  mDailySpan = JsonTool::GetInt(gameInfo, "daily_span");
  mFixSpan = JsonTool::GetInt(gameInfo, "fix_span");
  mDailySpanFreeAd = JsonTool::GetInt(gameInfo, "daily_span_free_ad");

  ParseFruitFromString(mApp, mFruit, JsonTool::GetString(gameInfo, "users_fruit"));

  if (JsonTool::ContainsKey(gameInfo, "opportunity_ad_ball")) {
    mADBallCount = JsonTool::GetInt(gameInfo, "opportunity_ad_ball");
    Log(">>>>>【登录返回】广告体力剩余次数: " + std::to_string(mADBallCount));
  }
  if (JsonTool::ContainsKey(gameInfo, "fix_slots")) {
    mFixSlotsCount = JsonTool::GetInt(gameInfo, "fix_slots");
    Log(">>>>>【登录返回】普通奖励剩余次数: " + std::to_string(mFixSlotsCount));
  }

  // This must follow every field read above, since the snapshot becomes both the login reference
  // and the begin state of the first real log.
  mLoginShot = SnapShot();
  mStateChange = StateChange(mLoginShot, Now(), [](std::string_view line) { TLogger::Error(line); });
}

// --- Logs, time, events ------------------------------------------------------

void StateMachine::Log(std::string_view line) const { Debuger::Log(mApp, line); }
void StateMachine::LogError(std::string_view line) const { Debuger::LogError(mApp, line); }

// The returned function holds the App's pointer and not this machine, so it may outlive the
// machine but not the App.
CodecLog StateMachine::DevLog() const {
  engine::App* app = &mApp;
  return [app](std::string_view line) { Debuger::LogError(*app, line); };
}

std::int64_t StateMachine::Now() const { return mHost.clock.GetServerTime(); }

void StateMachine::DispatchEvent(int id) const { EventCenter::Get(mApp).Dispatch<>(id); }

// --- Codec helpers -----------------------------------------------------------

int StateMachine::CharToIndex(engine::App& app, char c) {
  return StateCodec::CharToIndex(c, [&app](std::string_view line) { Debuger::LogError(app, line); });
}

bool StateMachine::ParseFruitFromString(engine::App& app, std::array<int, kFruitKinds>& fruit, std::string_view text) {
  return StateCodec::ParseFruitFromString(fruit, text, [&app](std::string_view line) { Debuger::LogError(app, line); });
}

void StateMachine::FruitApplyAdd(engine::App& app, std::array<int, kFruitKinds>& now, std::string_view toServer,
                                 std::string_view fromServer) {
  StateCodec::FruitApplyAdd(now, toServer, fromServer, [&app](std::string_view line) { Debuger::LogError(app, line); });
}

int StateMachine::SceneIndexToServerIndex(int index) const {
  return StateCodec::SceneIndexToServerIndex(index, DevLog());
}

std::optional<StatePoint> StateMachine::GetGamePointAt(int row, int column) const {
  return StateCodec::GetGamePointAt(mDesktopStage, row, column);
}

// --- Snapshot ----------------------------------------------------------------

StateMachineShot StateMachine::SnapShot() {
  // Recording advances the log's own count, so the field is refreshed from it here; this is why
  // taking a snapshot is not const.
  mChangeIndex = mStateChange.GetChangeIndex();
  StateMachineShot shot;
  // Assigning through the base copies the whole StateFields part at once, so a field added there
  // reaches snapshots without a change here. Only the board and the fruits need their own
  // conversion to text.
  static_cast<StateFields&>(shot) = static_cast<const StateFields&>(*this);
  // Board values come from the server's characters and from the shape table,
  // so every one has a character.
  shot.mDesktopStage = WriteBoardText(mDesktopStage).value_or(std::string());
  shot.mFruits = FruitToString(mFruit);
  return shot;
}

// --- Ball supply -------------------------------------------------------------

int StateMachine::GetBallCount() {
  // Extras sit on top of a full 30 whatever the stamp says: mBallExtra 4 gives 34.
  if (mBallExtra > 0) return BallMax + mBallExtra;
  const std::int64_t now = Now();
  // The stamp marks the moment the supply would have been empty, so balls are the whole 600 s
  // periods since then: 1,850 s gives 3. A stamp less than 600 s ahead divides to 0 and stays as
  // it is.
  const std::int64_t elapsed = now - mBallLifeStamp;
  if (elapsed <= -BallCD) {
    // The clock moved back: start regenerating from now.
    mBallLifeStamp = now;
    return 0;
  }
  // The limit is applied in 64 bits before narrowing, so a stamp of 0 simply reads as a full
  // supply.
  return static_cast<int>(std::clamp<std::int64_t>(elapsed / BallCD, 0, BallMax));
}

int StateMachine::GetNextBallTime() {
  // The count is taken first because it can reset a stamp far in the future, which the remainder
  // then relies on. With 1,850 s elapsed the remainder is 50 and the answer 550; with the stamp
  // 200 s ahead it is −200 and the answer 800, 200 to reach the stamp and 600 for the ball.
  if (GetBallCount() >= BallMax) return -1;
  // Truncating remainder: a stamp up to 599 s ahead waits for it first.
  return static_cast<int>(BallCD - (Now() - mBallLifeStamp) % BallCD);
}

// --- Exhausted queues ----------------------------------------------------------

bool StateMachine::CheckNetworkLostConnect() const {
  // Logs the queue's name and returns true, so the first exhausted queue in the order below ends
  // the check and is the only one named.
  const auto exhausted = [this](std::string_view queue) {
    Log(">>>>>队列耗尽: " + std::string(queue));
    return true;
  };
  if (mJarReserve.empty()) return exhausted("jar_reserve");
  if (mJarFruitReserve.empty()) return exhausted("jar_fruit_reserve");
  if (mFruit1Reserve.empty()) return exhausted("fruit_1_reserve");
  if (mFruit2Reserve.empty()) return exhausted("fruit_2_reserve");
  if (mSkillReserve.empty()) return exhausted("skill_reserve");
  if (mSlotsCommonReserve.empty()) return exhausted("slots_common_reserve");
  // The two super queues are needed only by the new slot variant; the legacy variant is not
  // stopped when they run short.
  const bool newSlots = mHost.config.IsNewSlotVariant();
  // A level-2 spin takes 2 characters, a level-3 spin 3.
  if (newSlots && mSlotsCommonReserve2.size() <= 1) return exhausted("super_slots1_reserve");
  if (newSlots && mSlotsCommonReserve3.size() <= 2) return exhausted("super_slots2_reserve");
  if (mSlotsAdReserve.empty()) return exhausted("slots_ad_reserve");
  if (mSpanAdRserve.empty()) return exhausted("span_ad_reserve");
  if (mSpanFreeReserve.empty()) return exhausted("span_free_reserve");
  return false;
}

// --- Fruits and totals -------------------------------------------------------

bool StateMachine::AddFruit(int id, int n) {
  // Ids count from 1 and array entries from 0, so id 25 is entry 24. The amount is not checked,
  // and a negative n lowers the count.
  if (id < 1 || id > kFruitKinds) return false;
  mFruit[id - 1] += n;
  return true;
}

void StateMachine::SetFruitAmount(int id, int n) {
  if (AddFruit(id, n)) DispatchEvent(GEventId::kRefreshFruit);
}

int StateMachine::GetFruitAmount(int i) const { return i >= 0 && i < kFruitKinds ? mFruit[i] : 0; }

// Counts kinds and not pieces: amounts 3, 0 and 1 give 2.
int StateMachine::GetFruitsCount() const {
  return static_cast<int>(std::count_if(mFruit.begin(), mFruit.end(), [](int count) { return count > 0; }));
}

// These move the running totals alone; no change is recorded and the player's balance is not told.
void StateMachine::SetDollarChange(double offset) { mCoinChange += offset; }
void StateMachine::SetTokenChange(double offset) { mTokenChange += offset; }

}  // namespace economy
