// An operation records its change before it tells anyone: a listener that
// throws must find the state, the change log and what the player's record and
// the sync requester were given exactly as after an undisturbed run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "engine/app/app.h"
#include "tests/economy/economy_fakes.h"
#include "tests/support/temp_folder.h"

namespace {

using econtest::ListenerFailure;
using economy::CurrencyType;
using economy::StateMachine;

/// Who fails: an event listener of one id, the player's balances, or the sync requester.
struct Failing {
  int eventId = 0;
  bool ledger = false;
  bool sync = false;
};

/// One App, one host and one machine with ten balls in its supply.
struct Session {
  Session() {
    Json info = econtest::LoginInfo();
    info["ball_lifestamp"] = econtest::kStartTime - 10 * 600 - 1;
    machine = std::make_unique<StateMachine>(app, info, host.Host());
  }

  void Fail(const Failing& failing) {
    if (failing.eventId != 0)
      EventCenter::Get(app).Add(failing.eventId, EventCallback<>(this, [] { throw ListenerFailure(); }));
    host.ledger.failing = failing.ledger;
    host.sync.failing = failing.sync;
  }

  /// Everything the operation records, in one comparable value: its fields,
  /// its change, the player's record and the stored shot. Which listeners
  /// are told after one has failed is not part of it.
  Json Outcome() {
    const economy::StateMachineShot shot = machine->SnapShot();
    Json credits = Json::array();
    for (const auto& credit : host.ledger.credits) credits.push_back({static_cast<int>(credit.type), credit.amount});
    return {{"command", machine->GetStateChange().GetCommand()},
            {"changes", shot.mChangeIndex},
            {"board", shot.mDesktopStage},
            {"fruits", shot.mFruits},
            {"jar", {shot.mJarStage, shot.mJarFruitStage, shot.mJarReserve}},
            {"balls", {machine->GetBallCount(), shot.mBallExtra}},
            {"totals", {shot.mCoinChange, shot.mTokenChange}},
            {"pending", machine->GetLastChanges().size()},
            {"credits", credits},
            {"spent", host.ledger.ballsSpent},
            {"caches", host.sync.caches},
            {"lottos", host.sync.lottos}};
  }

  pegtest::TempFolder folder;
  engine::App app{folder.AppOptions()};
  econtest::FakeHost host;
  std::unique_ptr<StateMachine> machine;
};

/// A sync reply confirming the one pending section, with a lotto record and a refill.
void ConfirmPending(StateMachine& sm) {
  sm.CostBall();
  ASSERT_TRUE(sm.NextSection());
  Json reply = {{"last_change", sm.GetLastChanges().back().mEndIndex},
                {"jar_reserve", "abcdefabcdxyz"},
                {"lotto", {{"draw", 7}}}};
  EXPECT_TRUE(sm.SyncSuccess(reply));
}

TEST(StateMachineNotify, AThrowingListenerLeavesTheWholeOperationRecorded) {
  const std::vector<int> ticket{1, 12, 23, 34, 45, 6};
  struct Case {
    const char* name;
    std::function<void(StateMachine&)> operation;
    Failing failing;
  } cases[] = {
      {"pass ball reward", [](StateMachine& sm) { sm.PassSkillCast(3); }, {.eventId = GEventId::kRefreshPower}},
      {"pass fruit reward", [](StateMachine& sm) { sm.PassSkillCast(4); }, {.eventId = GEventId::kRefreshFruit}},
      {"balls added", [](StateMachine& sm) { sm.AddBall(3); }, {.eventId = GEventId::kRefreshPower}},
      {"balls bought", [](StateMachine& sm) { sm.BuyBall(); }, {.eventId = GEventId::kRefreshPower}},
      {"video balls", [](StateMachine& sm) { sm.RecoverBall(5, "7", "applovin"); },
       {.eventId = GEventId::kRefreshPower}},
      {"ball spent", [](StateMachine& sm) { sm.CostBall(); }, {.eventId = GEventId::kRefreshPower}},
      {"Christmas reward", [](StateMachine& sm) { sm.GetXmasReward(2, 300); }, {.ledger = true}},
      {"gift", [](StateMachine& sm) { sm.GetGiftConfirm(CurrencyType::Coin, 1000); }, {.ledger = true}},
      {"gift, sync", [](StateMachine& sm) { sm.GetGiftConfirm(CurrencyType::Coin, 1000); }, {.sync = true}},
      {"cash-out return", [](StateMachine& sm) { sm.CashFailedReturn(CurrencyType::Dollar, 1.5f, "C9"); },
       {.ledger = true}},
      {"daily jackpot", [](StateMachine& sm) { sm.GetDailyJackpot(1); }, {.sync = true}},
      {"lotto ticket", [&](StateMachine& sm) { sm.LottoSubmit(ticket); }, {.sync = true}},
      {"sync confirmation", [](StateMachine& sm) { ConfirmPending(sm); }, {.sync = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session undisturbed;
    c.operation(*undisturbed.machine);
    Session disturbed;
    disturbed.Fail(c.failing);
    EXPECT_THROW(c.operation(*disturbed.machine), ListenerFailure);
    EXPECT_EQ(disturbed.Outcome(), undisturbed.Outcome());
  }
}

}  // namespace
