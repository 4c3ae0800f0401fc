/*
 * Exercises EventCenter, which maps an event id to a chain of handlers of one signature and calls
 * them on Dispatch. Listeners append to one shared vector of calls, so a test reads both who was
 * reached and in which order. The tests cover adding and removing, signature checks, changes and
 * exceptions during a dispatch, equality of callbacks, freed scene targets, and the separation of
 * channels and apps.
 */
#include "client/framework/event_center.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "client/framework/g_event_id.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "tests/framework/log_capture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Most tests share this id with handlers of different signatures, which works because each test
// has its own app and the signature belongs to the chain, not to the id.
constexpr int kId = GEventId::kRefreshCurrency;
const std::string kAddWarning = "[Quillmark] --> Add event error! The type is not same";
const std::string kRemoveWarning = "[Quillmark] --> Remove event error! The type is not same";

// A lambda has to be captureless to convert to a function pointer, so such handlers find the
// vector through this global. It points into the running fixture and must be set again by each
// test that uses it.
std::vector<std::string>* gFreeCalls = nullptr;  // for handlers that are plain functions

/// A panel-like listener that notes what reached it.
struct Listener {
  std::vector<std::string>* calls;
  std::string name;
  void OnPing() { calls->push_back(name); }
  void OnLogin(bool ok, const std::string& data) { calls->push_back(name + (ok ? ":ok:" : ":failed:") + data); }
  // The length tells listeners apart by result: "a" answers 1 and "long" answers 4.
  int Answer() { return static_cast<int>(name.size()); }
  void Fail() { throw std::runtime_error("handler failed"); }
};

// The app is declared first because center is looked up from it during construction. Both
// listeners write to the same calls vector.
class EventCenterTest : public ::testing::Test {
 protected:
  engine::App app;
  EventCenter& center = EventCenter::Get(app);
  std::vector<std::string> calls;
  Listener a{&calls, "a"}, b{&calls, "b"};
};

TEST_F(EventCenterTest, DispatchCallsHandlersInOrderOfAdditionAndTwiceWhenAddedTwice) {
  center.Add(kId, &a, &Listener::OnPing);
  center.Add(kId, &b, &Listener::OnPing);
  center.Add(kId, &a, &Listener::OnPing);
  center.Dispatch(kId);
  EXPECT_THAT(calls, ElementsAre("a", "b", "a"));
}

TEST_F(EventCenterTest, NothingHappensForAnUnknownIdOrOneWhoseHandlersWereAllRemoved) {
  center.Dispatch(GEventId::kRefreshToken2x);
  center.Add(kId, &a, &Listener::OnPing);
  center.Add(kId, &b, &Listener::OnPing);
  center.Remove(kId, &a, &Listener::OnPing);
  // A callback built afresh equals the one added earlier, since target and method are the same;
  // callers need not keep the original.
  center.Remove(kId, EventCallback<>(&b, &Listener::OnPing));
  center.Dispatch(kId);
  EXPECT_THAT(calls, IsEmpty());
  // Removing the last handler leaves the id known with an empty chain, unlike Delete, which drops
  // the id as well.
  EXPECT_TRUE(center.Contains(kId));
  EXPECT_EQ(center.HandlerCount(kId), 0);
}

TEST_F(EventCenterTest, RemoveTakesOutOneOfTwoEqualHandlers) {
  center.Add(kId, &a, &Listener::OnPing);
  center.Add(kId, &b, &Listener::OnPing);
  center.Add(kId, &a, &Listener::OnPing);
  center.Remove(kId, &a, &Listener::OnPing);
  center.Dispatch(kId);
  // The last equal handler is the one removed: a, b, a becomes a, b. Removing the first would
  // leave b, a.
  EXPECT_THAT(calls, ElementsAre("a", "b"));
  center.Remove(kId, &a, &Listener::OnPing);
  center.Remove(kId, &a, &Listener::OnPing);  // none left: no change
  calls.clear();
  center.Dispatch(kId);
  EXPECT_THAT(calls, ElementsAre("b"));
}

// The first handler fixes the signature of the chain. The return type counts too, so Answer is
// refused although it takes no arguments, just like OnPing. A refused Add or Remove only logs and
// leaves the chain as it was.
TEST_F(EventCenterTest, AHandlerOfAnotherSignatureIsRefusedWithAWarning) {
  LogCapture log;
  center.Add(kId, &a, &Listener::OnPing);
  center.Add(kId, &b, &Listener::OnLogin);
  center.Add(kId, &b, &Listener::Answer);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, kAddWarning), 2);
  center.Remove(kId, &a, &Listener::OnLogin);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, kRemoveWarning), 1);
  center.Dispatch(kId);
  EXPECT_THAT(calls, ElementsAre("a"));
}

TEST_F(EventCenterTest, AnEmptiedChainTakesAnySignature) {
  LogCapture log;
  center.Add(kId, &a, &Listener::OnPing);
  center.Remove(kId, &a, &Listener::OnPing);
  center.Add(kId, &a, &Listener::OnLogin);
  // The types are given explicitly because "x" alone would be deduced as a character pointer. A
  // parameter taken as const std::string& matches std::string here.
  center.Dispatch<bool, std::string>(kId, false, "x");
  EXPECT_THAT(calls, ElementsAre("a:failed:x"));
  EXPECT_THAT(log.lines, IsEmpty());
}

// A dispatch works on the chain as it stood at the start. The first one therefore reaches self and
// a but not b, and the second reaches a and the newly added b.
TEST_F(EventCenterTest, ChangesMadeDuringADispatchTakeEffectFromTheNext) {
  struct SelfRemover {
    EventCenter* center;
    std::vector<std::string>* calls;
    Listener* late;
    void Run() {
      calls->push_back("self");
      center->Remove(kId, this, &SelfRemover::Run);
      center->Add(kId, late, &Listener::OnPing);
    }
  } self{&center, &calls, &b};
  center.Add(kId, &self, &SelfRemover::Run);
  center.Add(kId, &a, &Listener::OnPing);
  center.Dispatch(kId);
  EXPECT_THAT(calls, ElementsAre("self", "a"));
  calls.clear();
  center.Dispatch(kId);
  EXPECT_THAT(calls, ElementsAre("a", "b"));
}

TEST_F(EventCenterTest, DeletingTheVideoCloseIdLeavesOnlyTheNextPanelsHandler) {
  center.Add(GEventId::kRewardVideoClose, &a, &Listener::OnPing);
  center.Add(GEventId::kRewardVideoClose, &a, &Listener::OnPing);
  center.Delete(GEventId::kRewardVideoClose);
  EXPECT_FALSE(center.Contains(GEventId::kRewardVideoClose));
  center.Add(GEventId::kRewardVideoClose, &b, &Listener::OnPing);
  center.Dispatch(GEventId::kRewardVideoClose);
  EXPECT_THAT(calls, ElementsAre("b"));
  EXPECT_EQ(center.HandlerCount(GEventId::kRewardVideoClose), 1);
}

TEST_F(EventCenterTest, ArgumentsReachTheHandlersAndMismatchedOnesAreAFailureOfTheDispatch) {
  center.Add(GEventId::sNimboAttributionLogin, &a, &Listener::OnLogin);
  center.Dispatch<bool, std::string>(GEventId::sNimboAttributionLogin, true, "{}");
  EXPECT_THAT(calls, ElementsAre("a:ok:{}"));
  // Argument types must match exactly: an int is not converted to bool, and asking for a result
  // from handlers that return nothing fails as well. The check comes before any handler runs, so
  // calls still holds one entry at the end.
  EXPECT_THROW(center.Dispatch(GEventId::sNimboAttributionLogin), EventSignatureError);
  EXPECT_THROW((center.Dispatch<int, std::string>(GEventId::sNimboAttributionLogin, 1, "{}")), EventSignatureError);
  EXPECT_THROW((center.DispatchFunc<int, bool, std::string>(GEventId::sNimboAttributionLogin, true, "{}")),
               EventSignatureError);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventCenterTest, AFunctionDispatchGivesTheLastResultOrNothing) {
  Listener longer{&calls, "long"};
  EXPECT_EQ(center.DispatchFunc<int>(kId), std::nullopt);
  center.Add(kId, &a, &Listener::Answer);
  center.Add(kId, &longer, &Listener::Answer);
  // Both handlers run, but only the result of the last is kept, here the length of "long". With no
  // handlers the result is nullopt rather than 0.
  EXPECT_EQ(center.DispatchFunc<int>(kId), 4);
  EXPECT_THROW(center.DispatchFunc<std::string>(kId), EventSignatureError);
  EXPECT_THROW(center.Dispatch(kId), EventSignatureError);
}

TEST_F(EventCenterTest, AFailingHandlerEndsTheDispatchAndReachesTheSender) {
  center.Add(kId, &a, &Listener::OnPing);
  center.Add(kId, &b, &Listener::Fail);
  center.Add(kId, &a, &Listener::OnPing);
  // The exception is not caught by the center, so the handler after the failing one is skipped.
  EXPECT_THROW(center.Dispatch(kId), std::runtime_error);
  EXPECT_THAT(calls, ElementsAre("a"));
}

TEST_F(EventCenterTest, LambdasAreEqualForTheSameTargetAndPlaceInTheCode) {
  // Each lambda expression has its own closure type, and every call of this helper evaluates the
  // same expression. Its callbacks therefore differ only by target.
  auto callbackFor = [](Listener* target) { return EventCallback<>(target, [target] { target->OnPing(); }); };
  center.Add(kId, callbackFor(&a));
  center.Add(kId, callbackFor(&b));
  center.Add(kId, callbackFor(&b));
  center.Remove(kId, callbackFor(&a));                                  // same place, same target
  center.Remove(kId, EventCallback<>(&b, [t = &b] { t->OnPing(); }));  // another place: no match
  center.Dispatch(kId);
  EXPECT_THAT(calls, ElementsAre("b", "b"));

  gFreeCalls = &calls;
  void (*free)() = [] { gFreeCalls->push_back("free"); };
  void (*other)() = [] { gFreeCalls->push_back("other"); };
  // Plain functions have no target and are told apart by their address.
  center.Add(GEventId::kRefreshPower, EventCallback<>(free));
  center.Add(GEventId::kRefreshPower, EventCallback<>(other));
  center.Remove(GEventId::kRefreshPower, EventCallback<>(free));
  center.Dispatch(GEventId::kRefreshPower);
  EXPECT_THAT(calls, ElementsAre("b", "b", "other"));
}

TEST_F(EventCenterTest, AFreedSceneTargetIsNeverCalledAgain) {
  struct Panel : engine::Component {
    std::vector<std::string>* calls = nullptr;
    void OnRefresh() { calls->push_back("panel"); }
  };
  Panel& panel = app.CreateObject("Panel").AddComponent<Panel>();
  panel.calls = &calls;
  center.Add(kId, &panel, &Panel::OnRefresh);
  center.Add(kId, &a, &Listener::OnPing);
  center.Dispatch(kId);
  app.Destroy(panel.Object());
  // Gives the destruction a frame to complete. The handler then has to disappear without an
  // explicit Remove, or the next dispatch would call into a freed component.
  app.AdvanceFrames(1);
  center.Dispatch(kId);
  EXPECT_THAT(calls, ElementsAre("panel", "a", "a"));
  EXPECT_EQ(center.HandlerCount(kId), 1);
}

TEST_F(EventCenterTest, ChannelsAndAppsHaveTheirOwnCentersAndClearDataEmptiesThem) {
  EventCenter& module = EventCenter::Get(app, GameElement::Module);
  EXPECT_NE(&module, &center);
  EXPECT_EQ(&EventCenter::Get(app, GameElement::Default), &center);
  engine::App other;
  EventCenter& otherCenter = EventCenter::Get(other);
  center.Add(kId, &a, &Listener::OnPing);
  module.Add(kId, &a, &Listener::OnPing);
  otherCenter.Add(kId, &b, &Listener::OnPing);

  module.Clear();
  EXPECT_FALSE(module.Contains(kId));
  EXPECT_TRUE(center.Contains(kId));

  module.Add(kId, &a, &Listener::OnPing);
  // Empties both channels of this app but not those of the other one. The references obtained
  // before remain usable, as the dispatches below rely on.
  EventCenter::ClearData(app);
  center.Dispatch(kId);
  module.Dispatch(kId);
  EventCenter::Get(app).Dispatch(kId);
  otherCenter.Dispatch(kId);
  EXPECT_THAT(calls, ElementsAre("b"));
}

}  // namespace
