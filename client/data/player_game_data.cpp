/*
 * Counts fruits, blocks, passes and skill refreshes in lists that are indexed directly. The
 * methods check the index but not the list's length, so they depend on FixListLengths having run
 * on any record read from a save. AddFruit and AddPassReward ask for a save through RecordKeeper;
 * AddGrid and AddSkillRefreshDay change memory only and leave saving to the caller.
 */
#include "client/data/player_game_data.h"

#include <numeric>

#include "client/data/analytics.h"
#include "client/data/record_keeper.h"
#include "client/framework/array_util.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/app/t_logger.h"

namespace {

// `resize` cuts from the end and fills up with zeros, so the entries that stay keep their index.
template <class T>
void FixLength(std::vector<T>& list, int length) {
  list.resize(static_cast<std::size_t>(length));
}

// An index outside the skill lists counts as skill 0.
int SkillIndex(int i) { return i < 0 || i >= PlayerGameData::kSkillSlots ? 0 : i; }

}  // namespace

// The totals gridCount and skillRefreshTotal, and the fruits held, carry over to the next day.
void PlayerGameData::OnNewDay() {
  std::fill(todayGridCount.begin(), todayGridCount.end(), 0);
  std::fill(todayPassCount.begin(), todayPassCount.end(), 0);
  std::fill(skillRefreshCount.begin(), skillRefreshCount.end(), 0);
}

void PlayerGameData::AddFruit(engine::App& app, int id, int count) {
  if (id < 1 || id > kFruitKinds) return;
  Analytics::EventTrigger(app, "Fruit_get");
  const int before = GetObtainFruitCount();
  int& entry = fruitCountList[static_cast<std::size_t>(id - 1)];
  // A negative count takes fruits away and stops at 0: 2 held and −5 added leaves 0.
  entry = std::max(0, entry + count);
  const int after = GetObtainFruitCount();
  // Kinds held past which a milestone is reported, and its event.
  static constexpr std::pair<int, std::string_view> kMilestones[] = {
      {4, "Fruit_kind_5"}, {9, "Fruit_kind_10"}, {14, "Fruit_kind_15"}, {20, "Fruit_kind_21"}};
  // One call changes one kind, so the number held moves by at most one. Going from 4 kinds to 5
  // sends "Fruit_kind_5"; more of a kind already held sends nothing. Losing a kind and regaining
  // it sends the event again.
  for (const auto& [past, event] : kMilestones)
    if (before <= past && after > past) Analytics::EventTrigger(app, event);
  RecordKeeper::Of(app).SaveSoon();
  EventCenter::Get(app).Dispatch(GEventId::kRefreshFruit);
}

int PlayerGameData::GetFruitCountById(int id) const {
  return id < 1 || id > kFruitKinds ? 0 : fruitCountList[static_cast<std::size_t>(id - 1)];
}

int PlayerGameData::GetObtainFruitCount() const {
  int kinds = 0;
  for (int count : fruitCountList) kinds += count > 0;
  return kinds;
}

std::string PlayerGameData::GetFruitString() const { return ArrayUtil::ContactArry(fruitCountList, ","); }

void PlayerGameData::AddGrid(int shape, int n) {
  if (shape < 0 || shape >= kGridShapes) {
    TLogger::Warning("AddGrid: no block shape " + std::to_string(shape));
    return;
  }
  todayGridCount[static_cast<std::size_t>(shape)] += n;
  gridCount[static_cast<std::size_t>(shape)] += n;
}

void PlayerGameData::AddPassReward(engine::App& app, int i) {
  if (i < 0 || i >= kPassRewards) {
    TLogger::Warning("AddPassReward: no pass reward " + std::to_string(i));
    return;
  }
  ++todayPassCount[static_cast<std::size_t>(i)];
  RecordKeeper::Of(app).SaveSoon();
}

int PlayerGameData::GetPassRewardByIndex(int i) const {
  return i < 0 || i >= kPassRewards ? 0 : todayPassCount[static_cast<std::size_t>(i)];
}

// Unlike blocks and passes, a bad index is not ignored: −1 or 10 raises the counts of skill 0.
void PlayerGameData::AddSkillRefreshDay(int i) {
  const auto at = static_cast<std::size_t>(SkillIndex(i));
  ++skillRefreshCount[at];
  ++skillRefreshTotal[at];
}

int PlayerGameData::GetSkillDayRefreshTime(int i) const {
  return skillRefreshCount[static_cast<std::size_t>(SkillIndex(i))];
}

std::int64_t PlayerGameData::GetSkillTotalTime() const {
  // The 64-bit start value makes the whole sum 64-bit; a plain 0 would add up in int.
  return std::accumulate(skillRefreshTotal.begin(), skillRefreshTotal.end(), std::int64_t{0});
}

void PlayerGameData::FixListLengths() {
  FixLength(skillCount, kSkillSlots);
  FixLength(gridCount, kGridShapes);
  FixLength(todayGridCount, kGridShapes);
  FixLength(todayPassCount, kPassRewards);
  FixLength(fruitCountList, kFruitKinds);
  FixLength(skillRefreshCount, kSkillSlots);
  FixLength(skillRefreshTotal, kSkillSlots);
}
