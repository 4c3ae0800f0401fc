/*
 * Flattens one joined shot into the ordered name and value list of a sync request. Reserves,
 * counters and fruit come from the state at the end of the shot, while the stage and the
 * fixed-slots count are sent from both ends, so the two states can be compared. Numbers become
 * decimal text, and the two change totals and the ads become text of their own.
 */
#include "client/economy/sync_parameters.h"

#include <nlohmann/json.hpp>

#include "rules/ad_record.h"

namespace economy {
namespace {

// Without an indent argument dump() gives compact, single-line JSON.
std::string JsonText(const Json& value) { return value.dump(); }

}  // namespace

std::vector<SyncParameter> SyncParameters(const StateChangeShot& shot, const Json& moneyChange,
                                          const Json& chipsChange) {
  const StateMachineShot& begin = shot.mBeginShot;
  const StateMachineShot& end = shot.mEndShot;
  // The begin index is exclusive and the end index inclusive: 4 and 7 are sent as "5" and "7",
  // covering three changes. Widening before the addition keeps a 32-bit index from overflowing.
  return {
      {"stage_begin", begin.mDesktopStage},
      {"stage_end", end.mDesktopStage},
      {"change_begin", std::to_string(static_cast<long long>(shot.mBeginIndex) + 1)},
      {"change_end", std::to_string(shot.mEndIndex)},
      {"command", shot.mCommand},
      {"jar_stage", end.mJarStage},
      {"jar_reserve", end.mJarReserve},
      {"slots_common_reserve", end.mSlotsCommonReserve},
      {"super_slots1_reserve", end.mSlotsCommonReserve2},
      {"super_slots2_reserve", end.mSlotsCommonReserve3},
      {"daily_super_slots_ad", std::to_string(end.mDaily_super_slots_ad)},
      {"daily_multiple_stage_reward", std::to_string(end.mDaily_multiple_stage_reward)},
      {"slots_ad_reserve", end.mSlotsAdReserve},
      {"skill_reserve", end.mSkillReserve},
      {"fruit_1_reserve", end.mFruit1Reserve},
      {"fruit_2_reserve", end.mFruit2Reserve},
      {"float_reserve", end.mFloatReserve},
      {"jar_fruit_stage", end.mJarFruitStage},
      {"change_begin_time", std::to_string(shot.mBeginTime)},
      {"ball_lifestamp", std::to_string(end.mBallLifeStamp)},
      {"ball_extra", std::to_string(end.mBallExtra)},
      {"jar_fruit_reserve", end.mJarFruitReserve},
      {"money_change", JsonText(moneyChange)},
      {"chips_change", JsonText(chipsChange)},
      {"ad_info", WriteAdInfo(shot.mAds)},
      {"users_fruit", end.mFruits},
      {"fix_slots_begin", std::to_string(begin.mFixSlotsCount)},
      {"fix_slots_end", std::to_string(end.mFixSlotsCount)},
      {"span_free_reserve", end.mSpanFreeReserve},
      {"span_ad_reserve", end.mSpanAdRserve},
  };
}

}  // namespace economy
