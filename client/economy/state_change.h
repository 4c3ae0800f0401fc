#pragma once
// The open change log (StateChange) and a closed section of it, or several
// sections joined for one sync (StateChangeShot).
//
// Every economic change is one numbered entry of a command text (the grammar
// is in change_grammar.h). Numbers continue the server's count: a log opens at
// the last change before it and each recorded change adds 1. A value the
// grammar refuses is not recorded and not counted, so the count always equals
// the changes the text holds; the refusal goes to the log handed in.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "rules/ad_record.h"
#include "rules/change_grammar.h"
#include "rules/state_codec.h"
#include "client/economy/state_machine_shot.h"
#include "client/framework/json.h"

namespace economy {

struct StateChangeShot {
  StateMachineShot mBeginShot;
  StateMachineShot mEndShot;
  std::string mCommand;  ///< the groups, joined by ","
  int mBeginIndex = 0;   ///< the shot holds changes mBeginIndex + 1 … mEndIndex
  int mEndIndex = 0;
  std::int64_t mBeginTime = 0;  ///< server seconds when the first section opened
  AdRecord mAds;

  /// {"<change>": [network id, network name], …} in change order.
  Json GetAdInfo() const;
};

class StateChange {
 public:
  /// Opens a log at `beginShot` (its mChangeIndex is the last change before
  /// this log) at server time `beginTime`. `onRefused` hears of refused values.
  StateChange(StateMachineShot beginShot, std::int64_t beginTime, CodecLog onRefused = {});

  /// Records one change, grouping it with the open group where the grammar
  /// allows. False, and nothing recorded, when the value does not fit the letter.
  bool Push(char letter, std::string_view value);
  /// The change just recorded was paid by a video from this network.
  void AddAd(std::string_view networkId, std::string_view networkName);

  // One per change kind. Positions are server positions 0–48, slots count from 1.
  bool HitAt(int position);
  bool FillAt(int position, int cellValue);
  bool PotSkillCast(int slot, char reward);
  bool HitAtDouble(int position);
  bool KillAt(int position);
  bool KillAtDouble(int position);
  /// `ballsLeft`: the balls left after spending this one.
  bool CostBall(int ballsLeft);
  bool PotRegisterFruit(int slot);
  bool AllToToken(int position);
  bool AllToCoin(int position);
  /// Balls added within the 30 (1–30).
  bool AddBallNormal(int amount);
  /// Balls added above the 30.
  bool AddBallExtra(int amount);
  bool RecoverBall(std::string_view networkId, std::string_view networkName);
  bool BuyBall();
  bool BallThroughSlots();
  bool CastSlots();
  bool CastSlotsWithAd(std::string_view networkId, std::string_view networkName);
  bool SkillBegin(std::string_view networkId, std::string_view networkName);
  bool SkillEnd();
  bool SkillIgnored();
  bool CastSlots2();
  bool CastSlots3();
  bool CastSuperSlots2WithAd(std::string_view networkId, std::string_view networkName);
  bool CastSuperSlots3WithAd(std::string_view networkId, std::string_view networkName);
  bool BuyThemeByToken(std::string_view themeId);
  bool FloatFinish(std::string_view networkId, std::string_view networkName);
  bool FruitRedeemToken(int order);
  bool AddFruitByAd(int order, std::string_view networkId, std::string_view networkName);
  bool Token_Reward_2x_AD(std::string_view networkId, std::string_view networkName);
  bool Token_Reward_receive();
  bool LottoSubmit(std::span<const int> numbers);
  bool LottoRetry(std::span<const int> numbers, std::string_view networkId, std::string_view networkName);
  bool LottoRetryOne(int number, std::string_view networkId, std::string_view networkName);
  bool LottoGetReward(std::string_view date);
  bool LottoMore30(std::string_view networkId, std::string_view networkName);
  bool LottoRetryOneGroup(std::span<const int> numbers, std::string_view networkId, std::string_view networkName);
  bool DailyJackpot();
  bool GiftConfirm();
  bool CashFaildReturn(std::string_view cashId);
  bool SpanByToken();
  bool SpanByAd(std::string_view networkId, std::string_view networkName);
  bool SpanByAdFree();
  bool HitXmasGrid();
  bool GetXmasReward(int index);
  bool GetXmasDailyReward();

  int GetChangeIndex() const { return mChangeIndex; }
  bool HasChange() const { return mBeginIndex < mChangeIndex; }
  const StateMachineShot& GetBeginShot() const { return mBeginShot; }
  /// The command text so far.
  const std::string& GetCommand() const { return mWriter.Text(); }
  const AdRecord& GetAds() const { return mAds; }

  /// Closes the log: `endShot` is its end state and the open group is closed.
  void EndWithShot(StateMachineShot endShot);
  /// The log as a section.
  StateChangeShot SnapShot() const;

 private:
  // A confirmation brings the open log's beginning in line with its merge.
  friend class StateMachine;

  bool PushPosition(char letter, int position);
  bool PushWithAd(char letter, std::string_view value, std::string_view networkId, std::string_view networkName);

  CommandWriter mWriter;
  StateMachineShot mBeginShot;
  StateMachineShot mEndShot;
  int mBeginIndex = 0;
  int mChangeIndex = 0;
  std::int64_t mBeginTime = 0;
  AdRecord mAds;
  CodecLog mOnRefused;
};

}  // namespace economy
