// Cutting the change log into sections, joining them for a sync, the
// early-sync rule and the merge of a confirmation.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "client/economy/state_machine.h"
#include "client/framework/json_tool.h"
#include "client/app/t_logger.h"

namespace economy {

namespace {

// A counter of the reply, or nothing when the reply does not carry it (or
// carries no number): the server's change of it is then unknown.
std::optional<int> ReadCount(const Json& info, std::string_view key) {
  // The default lies below the range of int, so the range check rejects a missing counter and an
  // oversized one alike. A 0 in the reply remains a real value.
  constexpr std::int64_t kAbsent = std::numeric_limits<std::int64_t>::min();
  const std::int64_t value = JsonTool::GetLong(info, key, kAbsent);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

// Relies on the default rounding mode, in which ties go to the even neighbour: 0.125 with 2
// decimals becomes 12.5, then 12, then 0.12.
double RoundHalfEven(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // "+ 0.0" turns a rounded −0 into 0, which writes without a sign.
  return std::nearbyint(value * scale) / scale + 0.0;
}

}  // namespace

// Closes the open log and starts the next one from the same snapshot, so a section begins exactly
// where the previous one ended and no change falls between them. An open log without changes is
// not cut, which keeps empty sections out of the pending list.
bool StateMachine::NextSection() {
  if (!mStateChange.HasChange()) return false;
  StateMachineShot shot = SnapShot();
  mStateChange.EndWithShot(shot);
  mLastChanges.push_back(mStateChange.SnapShot());
  // Comes after the finished section is stored, because it replaces the log, and the snapshot is
  // moved from here.
  mStateChange = StateChange(std::move(shot), Now(), [](std::string_view line) { TLogger::Error(line); });
  return true;
}

// Joins the pending sections into one: index, snapshot and time of the beginning from the oldest,
// index and snapshot of the end from the newest. The open log is not included, so NextSection has
// to run first for its changes to be sent.
std::optional<StateChangeShot> StateMachine::JoinStageChangeShot() const {
  if (mLastChanges.empty()) return std::nullopt;
  const StateChangeShot& first = mLastChanges.front();
  const StateChangeShot& last = mLastChanges.back();
  StateChangeShot shot;
  shot.mBeginIndex = first.mBeginIndex;
  shot.mBeginShot = first.mBeginShot;
  shot.mBeginTime = first.mBeginTime;
  shot.mEndIndex = last.mEndIndex;
  shot.mEndShot = last.mEndShot;
  std::size_t length = 0;
  for (const StateChangeShot& section : mLastChanges) length += section.mCommand.size() + 1;
  shot.mCommand.reserve(length);
  for (const StateChangeShot& section : mLastChanges) {
    // Tests the joined text, not the position in the list, so sections with empty text at the
    // front leave no leading comma.
    if (!shot.mCommand.empty()) shot.mCommand.push_back(',');
    shot.mCommand += section.mCommand;
    shot.mAds.insert(section.mAds.begin(), section.mAds.end());
  }
  return shot;
}

// Gives one total per pending section, keyed by its end index. Totals run from the beginning of
// the oldest section and are not per-section differences: with a base of 10 and sections ending at
// 12.5 and 13, the values are 2.5 and 3.
Json StateMachine::JoinTotals(double StateMachineShot::*total, int decimals) const {
  Json totals = Json::object();
  if (mLastChanges.empty()) return totals;
  const double base = mLastChanges.front().mBeginShot.*total;
  for (const StateChangeShot& section : mLastChanges) {
    const double earned = RoundHalfEven(section.mEndShot.*total - base, decimals);
    // Whole amounts are stored as integers so that they are written as 4000 and not 4000.0.
    if (decimals == 0) {
      totals[std::to_string(section.mEndIndex)] = static_cast<std::int64_t>(earned);
    } else {
      totals[std::to_string(section.mEndIndex)] = earned;
    }
  }
  return totals;
}

Json StateMachine::JoinMoneyChangeShot() const { return JoinTotals(&StateMachineShot::mCoinChange, 2); }
Json StateMachine::JoinChipsChangeShot() const { return JoinTotals(&StateMachineShot::mTokenChange, 0); }

// The point from which unconfirmed earnings are measured: the beginning of the oldest pending
// section, or of the open log when nothing is pending. Confirming sections moves it forward.
double StateMachine::NotSyncBase(double StateMachineShot::*total) const {
  return mLastChanges.empty() ? mStateChange.GetBeginShot().*total : mLastChanges.front().mBeginShot.*total;
}

double StateMachine::GetCoinNotSync() const { return mCoinChange - NotSyncBase(&StateMachineShot::mCoinChange); }
double StateMachine::GetTokenNotSync() const { return mTokenChange - NotSyncBase(&StateMachineShot::mTokenChange); }

bool StateMachine::NeedSync() const {
  const auto halfGone = [this](const std::string& now, const std::string& atLogin, std::string_view key) {
    // Doubling avoids the rounding of an integer half. Of 10 characters, 5 left is still enough
    // and 4 asks for a sync; of 9, 5 is enough and 4 is not. A queue that was empty in the
    // compared snapshot cannot trigger this.
    if (now.size() * 2 >= atLogin.size()) return false;
    Log(">>>>>需要同步: " + std::string(key) + " " + std::to_string(now.size()) + "/" +
        std::to_string(atLogin.size()));
    return true;
  };
  const auto moved = [this](int now, int atLogin, std::string_view key) {
    // Any difference counts, whether up or down.
    if (now == atLogin) return false;
    Log(">>>>>需要同步: " + std::string(key) + " " + std::to_string(now));
    return true;
  };
  const StateMachineShot& login = mLoginShot;
  if (halfGone(mJarReserve, login.mJarReserve, "jar_reserve") ||
      halfGone(mJarFruitReserve, login.mJarFruitReserve, "jar_fruit_reserve") ||
      halfGone(mFruit1Reserve, login.mFruit1Reserve, "fruit_1_reserve") ||
      halfGone(mFruit2Reserve, login.mFruit2Reserve, "fruit_2_reserve") ||
      halfGone(mSkillReserve, login.mSkillReserve, "skill_reserve") ||
      halfGone(mSlotsCommonReserve, login.mSlotsCommonReserve, "slots_common_reserve")) {
    return true;
  }
  // The queues of the level 2 and 3 spins matter only while the new slot machine is in play.
  if (mHost.config.IsNewSlotVariant() &&
      (halfGone(mSlotsCommonReserve2, login.mSlotsCommonReserve2, "super_slots1_reserve") ||
       halfGone(mSlotsCommonReserve3, login.mSlotsCommonReserve3, "super_slots2_reserve"))) {
    return true;
  }
  return halfGone(mSlotsAdReserve, login.mSlotsAdReserve, "slots_ad_reserve") ||
         moved(mDaily_super_slots_ad, login.mDaily_super_slots_ad, "daily_super_slots_ad") ||
         moved(mDaily_multiple_stage_reward, login.mDaily_multiple_stage_reward, "daily_multiple_stage_reward") ||
         halfGone(mSpanAdRserve, login.mSpanAdRserve, "span_ad_reserve") ||
         halfGone(mSpanFreeReserve, login.mSpanFreeReserve, "span_free_reserve");
}

// Brings one set of fields up to date with a reply. It serves the live machine and stored
// snapshots alike, so that both receive the same additions from the server. The earned totals
// mCoinChange and mTokenChange are not touched, which keeps the unconfirmed earnings measurable
// across a merge.
template <class Target>
void StateMachine::MergeReply(Target& target, const StateMachineShot& sent, const Json& info) {
  const auto queue = [&](std::string& now, const std::string& toServer, std::string_view key) {
    // Three values go in: the text held now, the text as it stood in the confirmed snapshot, and
    // the text in the reply. The middle one is what lets additions by the server be told from
    // local use since then.
    now = StringApplyAdd(now, toServer, JsonTool::GetString(info, key));
  };
  queue(target.mJarReserve, sent.mJarReserve, "jar_reserve");
  queue(target.mJarFruitReserve, sent.mJarFruitReserve, "jar_fruit_reserve");
  queue(target.mFruit1Reserve, sent.mFruit1Reserve, "fruit_1_reserve");
  queue(target.mFruit2Reserve, sent.mFruit2Reserve, "fruit_2_reserve");
  queue(target.mSkillReserve, sent.mSkillReserve, "skill_reserve");
  queue(target.mSlotsCommonReserve, sent.mSlotsCommonReserve, "slots_common_reserve");
  queue(target.mSlotsCommonReserve2, sent.mSlotsCommonReserve2, "super_slots1_reserve");
  queue(target.mSlotsCommonReserve3, sent.mSlotsCommonReserve3, "super_slots2_reserve");
  queue(target.mSlotsAdReserve, sent.mSlotsAdReserve, "slots_ad_reserve");
  queue(target.mSpanAdRserve, sent.mSpanAdRserve, "span_ad_reserve");
  queue(target.mSpanFreeReserve, sent.mSpanFreeReserve, "span_free_reserve");

  const auto counter = [&](int& now, int toServer, std::string_view key) {
    // A counter the reply does not carry keeps its local value instead of being merged as 0.
    if (const std::optional<int> fromServer = ReadCount(info, key)) now = IntApplyAdd(now, toServer, *fromServer);
  };
  counter(target.mFixSlotsCount, sent.mFixSlotsCount, "fix_slots");
  counter(target.mADBallCount, sent.mADBallCount, "opportunity_ad_ball");
  counter(target.mSmallBoomCount, sent.mSmallBoomCount, "daily_boom");
  counter(target.mSplitBallCount, sent.mSplitBallCount, "daily_split_ball");
  counter(target.mBagTokenCount, sent.mBagTokenCount, "daily_big_coin");
  counter(target.mBagDollarCount, sent.mBagDollarCount, "daily_big_dollar");
  counter(target.mDaily_super_slots_ad, sent.mDaily_super_slots_ad, "daily_super_slots_ad");
  counter(target.mDaily_multiple_stage_reward, sent.mDaily_multiple_stage_reward, "daily_multiple_stage_reward");
  // Taken over as it is, with no regard to the sent value, unlike the counters around it.
  if (const std::optional<int> spanMax = ReadCount(info, "daily_span_max")) target.mDailySpanMax = *spanMax;
  counter(target.mDailySpan, sent.mDailySpan, "daily_span");
  counter(target.mDailySpanFreeAd, sent.mDailySpanFreeAd, "daily_span_free_ad");
  counter(target.mFixSpan, sent.mFixSpan, "fix_span");

  if (JsonTool::ContainsKey(info, "users_fruit")) {
    const std::string fromServer = JsonTool::GetString(info, "users_fruit");
    // The machine holds its fruits as an array and a snapshot as text. The choice is made at
    // compile time because each branch names a member of its own kind of target.
    if constexpr (std::is_same_v<Target, StateMachine>) {
      FruitApplyAdd(mApp, target.mFruit, sent.mFruits, fromServer);
    } else {
      // Already logged for the machine's own counts if malformed.
      std::array<int, kFruitKinds> counts{};
      StateCodec::ParseFruitFromString(counts, target.mFruits);
      StateCodec::FruitApplyAdd(counts, sent.mFruits, fromServer);
      target.mFruits = FruitToString(counts);
    }
  }
  if (const std::optional<int> output = ReadCount(info, "daily_output")) target.mDailyCoin = *output;
}

// Applies a confirmation, which covers every pending section up to the one ending at last_change.
// Returns false, with nothing merged, when the index is missing or matches no pending section; a
// lotto record is handed on in either case.
bool StateMachine::SyncSuccess(const Json& info) {
  const std::optional<int> end = ReadCount(info, "last_change");
  const auto handOnLotto = [&] {
    if (JsonTool::ContainsKey(info, "lotto") && !info.at("lotto").is_null())
      mHost.sync.SetLottoInfo(info.at("lotto"), false);
  };
  const auto confirmed =
      end ? std::find_if(mLastChanges.rbegin(), mLastChanges.rend(),
                         [&](const StateChangeShot& section) { return section.mEndIndex == *end; })
          : mLastChanges.rend();
  // A repeated confirmation ends here too, since its section was removed the first time, and so
  // its additions are not merged again.
  if (confirmed == mLastChanges.rend()) {
    if (end) Log(">>>>>同步确认的变化不在待确认的分段中: " + std::to_string(*end));
    handOnLotto();
    return false;
  }
  // A copy, because the section is erased below while the snapshot is still needed for merging the
  // remaining ones.
  const StateMachineShot sent = confirmed->mEndShot;
  MergeReply(*this, sent, info);
  // The base of the reverse iterator points just past the confirmed section, so that section goes
  // along with the older ones. With sections ending at 4, 7 and 9 and a reply for 7, only the one
  // ending at 9 stays.
  mLastChanges.erase(mLastChanges.begin(), confirmed.base());
  // What stays pending was cut before this merge: bring its snapshots (and
  // the open log's beginning) in line with it, so that the next confirmation
  // measures the server's additions from there and none is taken twice.
  for (StateChangeShot& section : mLastChanges) {
    MergeReply(section.mBeginShot, sent, info);
    MergeReply(section.mEndShot, sent, info);
  }
  MergeReply(mStateChange.mBeginShot, sent, info);
  // The early-sync rule compares with what the server has confirmed now, not with the login.
  mLoginShot = SnapShot();

  mHost.sync.SetStateCache("");
  handOnLotto();
  Log(">>>>>【同步】完成，更新状态机各个队列完成");
  Log("opportunity_ad_ball:" + std::to_string(mADBallCount) + " daily_span:" + std::to_string(mDailySpan) +
      " daily_span_free_ad:" + std::to_string(mDailySpanFreeAd) + " fix_span:" + std::to_string(mFixSpan) +
      " daily_span_max:" + std::to_string(mDailySpanMax));
  return true;
}

}  // namespace economy
