/*
 * Records the player's changes as a command text, one letter with its value per change, between a
 * beginning and an ending state shot. The named methods build the value and go through Push, where
 * the writer's grammar accepts or refuses it; only an accepted change raises mChangeIndex. Changes
 * tied to an ad go through PushWithAd, which files the ad's network under that index. EndWithShot
 * stores the closing state and ends the writer's group, and SnapShot copies out the command, the
 * index range and the ads.
 */
#include "client/economy/state_change.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace economy {
namespace {

// The index character of `index` as a value; empty (which the grammar
// refuses) when there is none.
std::string IndexValue(int index) {
  const std::optional<char> c = StateCodec::IndexToChar(index);
  return c ? std::string(1, *c) : std::string();
}

}  // namespace

// The keys are change indexes written as decimal text, because JSON object names are strings: an
// ad at change 11 gives "11": [networkId, networkName].
Json StateChangeShot::GetAdInfo() const {
  Json info = Json::object();
  for (const auto& [change, ad] : mAds) info[std::to_string(change)] = Json::array({ad.networkId, ad.networkName});
  return info;
}

// The indexes are read from mBeginShot, not from the moved-from parameter, so mBeginShot must stay
// declared before them in the class. Both start equal; mBeginIndex stays put while mChangeIndex
// advances.
StateChange::StateChange(StateMachineShot beginShot, std::int64_t beginTime, CodecLog onRefused)
    : mBeginShot(std::move(beginShot)),
      mBeginIndex(mBeginShot.mChangeIndex),
      mChangeIndex(mBeginShot.mChangeIndex),
      mBeginTime(beginTime),
      mOnRefused(std::move(onRefused)) {}

// Returns false and leaves the index alone when the writer refuses; the reason goes to mOnRefused
// if one is set. From begin index 10, two accepted changes and one refused end at 12.
bool StateChange::Push(char letter, std::string_view value) {
  if (std::optional<std::string> refused = mWriter.Push(letter, value)) {
    if (mOnRefused) mOnRefused("change not recorded: " + *refused + " (value \"" + std::string(value) + "\")");
    return false;
  }
  ++mChangeIndex;
  return true;
}

// Uses the index as it stands, so it must run right after the Push it belongs to. A second call at
// the same index replaces the first entry.
void StateChange::AddAd(std::string_view networkId, std::string_view networkName) {
  mAds[mChangeIndex] = AdInfo{std::string(networkId), std::string(networkName)};
}

bool StateChange::PushPosition(char letter, int position) { return Push(letter, IndexValue(position)); }

bool StateChange::PushWithAd(char letter, std::string_view value, std::string_view networkId,
                             std::string_view networkName) {
  // A refused change must not leave an ad behind: it would be filed under the previous change's
  // index.
  if (!Push(letter, value)) return false;
  AddAd(networkId, networkName);
  return true;
}

bool StateChange::HitAt(int position) { return PushPosition('1', position); }

bool StateChange::FillAt(int position, int cellValue) {
  std::string value = IndexValue(position);
  // A value with no cell character leaves the value short, which the grammar refuses.
  if (StateCodec::IsCellValue(cellValue)) value.push_back(static_cast<char>(cellValue + '0'));
  return Push('2', value);
}

// Slot 2 with reward 'a' is written as "2a".
bool StateChange::PotSkillCast(int slot, char reward) { return Push('3', std::to_string(slot) + reward); }
bool StateChange::HitAtDouble(int position) { return PushPosition('4', position); }
bool StateChange::KillAt(int position) { return PushPosition('5', position); }
bool StateChange::KillAtDouble(int position) { return PushPosition('6', position); }

// Counts of 30 and more share the value "0"; below that the index is one above the count, so 29
// balls use index 30 and none use index 1.
bool StateChange::CostBall(int ballsLeft) {
  return Push('9', ballsLeft >= 30 ? std::string("0") : IndexValue(ballsLeft + 1));
}

bool StateChange::PotRegisterFruit(int slot) { return Push('a', std::to_string(slot)); }
bool StateChange::AllToToken(int position) { return PushPosition('b', position); }
bool StateChange::AllToCoin(int position) { return PushPosition('c', position); }
// The index starts at zero for one ball, so an amount of 5 is written with index 4; AddBallExtra
// writes plain decimals instead.
bool StateChange::AddBallNormal(int amount) { return Push('d', IndexValue(amount - 1)); }
bool StateChange::AddBallExtra(int amount) { return Push('e', std::to_string(amount)); }

bool StateChange::RecoverBall(std::string_view networkId, std::string_view networkName) {
  return PushWithAd('f', "a", networkId, networkName);
}
bool StateChange::BuyBall() { return Push('f', "b"); }
bool StateChange::BallThroughSlots() { return Push('f', "c"); }
bool StateChange::CastSlots() { return Push('f', "d"); }
bool StateChange::CastSlotsWithAd(std::string_view networkId, std::string_view networkName) {
  return PushWithAd('f', "e", networkId, networkName);
}
bool StateChange::SkillBegin(std::string_view networkId, std::string_view networkName) {
  return PushWithAd('f', "f", networkId, networkName);
}
bool StateChange::SkillEnd() { return Push('f', "g"); }
bool StateChange::SkillIgnored() { return Push('f', "h"); }
bool StateChange::CastSlots2() { return Push('f', "i"); }
bool StateChange::CastSlots3() { return Push('f', "j"); }
bool StateChange::CastSuperSlots2WithAd(std::string_view networkId, std::string_view networkName) {
  return PushWithAd('f', "k", networkId, networkName);
}
bool StateChange::CastSuperSlots3WithAd(std::string_view networkId, std::string_view networkName) {
  return PushWithAd('f', "l", networkId, networkName);
}

bool StateChange::BuyThemeByToken(std::string_view themeId) { return Push('g', themeId); }
bool StateChange::FloatFinish(std::string_view networkId, std::string_view networkName) {
  return PushWithAd('h', "", networkId, networkName);
}
bool StateChange::FruitRedeemToken(int order) { return Push('i', std::to_string(order)); }
bool StateChange::AddFruitByAd(int order, std::string_view networkId, std::string_view networkName) {
  return PushWithAd('j', std::to_string(order), networkId, networkName);
}

bool StateChange::Token_Reward_2x_AD(std::string_view networkId, std::string_view networkName) {
  return PushWithAd('k', "a", networkId, networkName);
}
bool StateChange::Token_Reward_receive() { return Push('k', "b"); }

namespace {

// Lotto numbers as the command writes them: decimals joined by ".".
std::string JoinNumbers(std::span<const int> numbers) {
  // The separator keeps numbers of different lengths apart: {1, 12} gives "1.12" and {11, 2} gives
  // "11.2". An empty span gives empty text.
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text.push_back('.');
    text += std::to_string(numbers[i]);
  }
  return text;
}

}  // namespace

bool StateChange::LottoSubmit(std::span<const int> numbers) { return Push('l', "a" + JoinNumbers(numbers)); }
bool StateChange::LottoRetry(std::span<const int> numbers, std::string_view networkId, std::string_view networkName) {
  return PushWithAd('l', "b" + JoinNumbers(numbers), networkId, networkName);
}
bool StateChange::LottoRetryOne(int number, std::string_view networkId, std::string_view networkName) {
  return PushWithAd('l', "c" + std::to_string(number), networkId, networkName);
}
bool StateChange::LottoGetReward(std::string_view date) { return Push('l', "d" + std::string(date)); }
bool StateChange::LottoMore30(std::string_view networkId, std::string_view networkName) {
  return PushWithAd('l', "e", networkId, networkName);
}
bool StateChange::LottoRetryOneGroup(std::span<const int> numbers, std::string_view networkId,
                                     std::string_view networkName) {
  return PushWithAd('l', "f" + JoinNumbers(numbers), networkId, networkName);
}

bool StateChange::DailyJackpot() { return Push('m', ""); }
bool StateChange::GiftConfirm() { return Push('n', ""); }
bool StateChange::CashFaildReturn(std::string_view cashId) { return Push('o', cashId); }

bool StateChange::SpanByToken() { return Push('p', "a"); }
bool StateChange::SpanByAd(std::string_view networkId, std::string_view networkName) {
  return PushWithAd('p', "b", networkId, networkName);
}
// Same command as SpanByAd; the difference is that no ad is filed for the change.
bool StateChange::SpanByAdFree() { return Push('p', "b"); }

bool StateChange::HitXmasGrid() { return Push('r', "a"); }
bool StateChange::GetXmasReward(int index) { return Push('r', "b" + std::to_string(index)); }
bool StateChange::GetXmasDailyReward() { return Push('r', "c"); }

void StateChange::EndWithShot(StateMachineShot endShot) {
  mEndShot = std::move(endShot);
  mWriter.EndGroup();
}

// Everything is copied, so later changes to this object do not reach a shot already taken.
StateChangeShot StateChange::SnapShot() const {
  StateChangeShot shot;
  shot.mBeginShot = mBeginShot;
  shot.mEndShot = mEndShot;
  shot.mCommand = mWriter.Text();
  shot.mBeginIndex = mBeginIndex;
  shot.mEndIndex = mChangeIndex;
  shot.mBeginTime = mBeginTime;
  shot.mAds = mAds;
  return shot;
}

}  // namespace economy
