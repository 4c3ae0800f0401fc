#pragma once
// The board scene of tests/board with the slot machine built above it, the
// player's group applied, the free-ball stream counted, the analytics events
// and the change log at hand.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "client/data/analytics.h"
#include "client/framework/panel_mgr.h"
#include "client/slots/slots_once_more_panel.h"
#include "client/sdk/native_stand_in.h"
#include "client/slots/ab_slot.h"
#include "client/slots/slot_ball_streams.h"
#include "client/slots/slot_machine_scene.h"
#include "client/slots/slot_result_new.h"
#include "rules/change_grammar.h"
#include "tests/board/board_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "tests/sdk/sdk_fixture.h"

namespace slotstest {

/// Reel 3's spin, a little more: the rows are judged by then.
inline constexpr double kReelsSeconds = 1.95;

class SlotTest : public boardtest::BoardTest {
 protected:
  /// Logs in (with `edit` applied to the login), builds the machine and applies `variant` (2 new, 1 legacy).
  void Open(const std::function<void(Json&)>& edit = {}, int variant = AB_Slot::kNewRequested) {
    Start(boardtest::Board(0), [&edit](Json& info) {
      // The level-2 spin that lights the third row (ThreeRows) wins balls: no offer follows it.
      info["super_slots1_reserve"] = "daaaaaaaaa";
      if (edit) edit(info);
    });
    scene = slot_machine_scene::Build(app, *panel);
    Analytics::SetSink(app, events);
    SlotBallStreams::Of(app).Bind([this] { ++streams; });
    AB_Slot::SetAB(app, variant);
    app.AdvanceFrames(2);
  }

  SlotMachine& Active() { return *AB_Slot::ActiveMachine(app); }
  /// `n` balls through the hole in one frame, then that frame's update.
  void Balls(int n) {
    for (int i = 0; i < n; ++i) AB_Slot::BallThroughHole(app);
    app.AdvanceFrames(1);
  }
  /// Lights the third row and starts a three-row spin: two balls spin two
  /// rows, a third during that spin lights row 3, the next ball spins three.
  /// Three balls in one frame would queue two spins: one surplus request is
  /// dropped per frame.
  void ThreeRows() {
    Balls(2);
    Balls(1);
    app.Advance(kReelsSeconds + 1.6);
    Balls(1);
  }
  /// The recorded changes with letter `letter` and value `value`.
  int Count(char letter, const std::string& value) {
    const auto changes = economy::ParseCommand(machine->GetStateChange().GetCommand()).changes;
    return static_cast<int>(std::count(changes.begin(), changes.end(), economy::Change{letter, value}));
  }
  int EventCount(const std::string& name) {
    return static_cast<int>(std::count(events->names.begin(), events->names.end(), name));
  }
  bool OfferShown() { return PanelMgr::IsShow(*scene.onceMore); }

  slot_machine_scene::SlotScene scene;
  std::shared_ptr<pegtest::EventLog> events = std::make_shared<pegtest::EventLog>();
  int streams = 0;
};

/// One fresh App per case of a table.
struct Rig : SlotTest {
  void TestBody() override {}
  using BoardTest::app;
  using BoardTest::machine;
  using SlotTest::Active;
  using SlotTest::Balls;
  using SlotTest::Count;
  using SlotTest::EventCount;
  using SlotTest::Open;
  using SlotTest::scene;
  using SlotTest::streams;
};

}  // namespace slotstest
