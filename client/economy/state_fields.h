#pragma once
// The part of the state machine's fields that its snapshots copy as they are:
// the reserve queues and stages as text, the daily allowances, the ball supply
// and the totals earned since login. The board and the fruit counts are not
// here: the machine keeps them as numbers, a snapshot as text.
#include <cstdint>
#include <string>

namespace economy {

struct StateFields {
  int mChangeIndex = 0;        ///< number of the last change recorded at that moment
  int mDailyCoin = 0;
  std::string mJarReserve;
  std::string mJarStage;
  std::string mSkillReserve;
  std::string mSlotsCommonReserve;
  std::string mSlotsCommonReserve2;
  std::string mSlotsCommonReserve3;
  int mDaily_super_slots_ad = 0;
  std::string mSlotsAdReserve;
  std::string mFruit1Reserve;
  std::string mFruit2Reserve;
  std::string mJarFruitStage;
  std::string mJarFruitReserve;
  int mADBallCount = 0;
  int mSmallBoomCount = 0;
  int mSplitBallCount = 0;
  int mBagDollarCount = 0;
  int mBagTokenCount = 0;
  int mFixSlotsCount = 0;
  std::int64_t mBallLifeStamp = 0;
  int mBallExtra = 0;
  double mCoinChange = 0;      ///< dollars earned since the state machine was built
  double mTokenChange = 0;     ///< tokens earned (negative: spent) since then
  int mDaily_multiple_stage_reward = 0;
  std::string mSpanFreeReserve;
  std::string mSpanAdRserve;
  int mDailySpanMax = 0;
  int mDailySpan = 0;
  int mFixSpan = 0;
  int mDailySpanFreeAd = 0;
};

}  // namespace economy
