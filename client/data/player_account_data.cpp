/*
 * Resets the account fields for a new player or a new day and counts spent balls. That count lives
 * in a preference of its own, so spending a ball here leaves `power` as it is.
 */
#include "client/data/player_account_data.h"

#include "client/data/analytics.h"
#include "client/data/data_manager.h"
#include "client/data/pref_keys.h"
#include "client/data/record_keeper.h"
#include "client/framework/json.h"

namespace {

// Ball counts from which every 30th ball is reported, and the last one that is.
constexpr int kFirstReportedBallCount = 29;
constexpr int kReportedBallCountLimit = 900;
constexpr int kBallReportStep = 30;

}  // namespace

void PlayerAccountData::OnNewPlayer() {
  loginDay = 0;
  power = 30;
}

void PlayerAccountData::OnNewDay() {
  slot_refresh = true;
  switch (loginDay) {
    case 0:
      slot_times = 10;
      break;
    case 1:
      slot_times = 5;
      break;
    case 2:
      slot_times = 3;
      break;
    default:
      slot_refresh = false;
      slot_times = 0;
      break;
  }
  // Raised only after the switch, so a new record is still at 0 there: 10 slots first, then 5 and
  // 3.
  ++loginDay;
  powerBuyCount = 0;
  isTriggerRate = false;
}

void PlayerAccountData::ReducePower(engine::App& app) {
  const int count = DataManager::GetInt(app, PrefKeys::BallCount, 0);
  const int next = count + 1;
  DataManager::SetInt(app, PrefKeys::BallCount, next);
  // The bounds test the count before this ball: 29 makes next 30, the first reported, and 899
  // makes 900, the last.
  if (count >= kFirstReportedBallCount && count < kReportedBallCountLimit && next % kBallReportStep == 0)
    Analytics::EventTrigger(app, "Ball_consume_<" + std::to_string(next) + ">");
}

void PlayerAccountData::AddPowerBuyTimes(engine::App& app) {
  ++powerBuyCount;
  RecordKeeper::Of(app).Save();
}

