// The slot machine in a real window under Xvfb (software renderer, seeded):
// a three-row spin in progress, a three-row win with its tips, the big-win
// banner and the once-more panel. Each picture is checked for the machine's
// elements at their places and kept in the artifacts folder.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

#include "client/board/board_context.h"
#include "client/board/game_panel.h"
#include "client/board/pegfall_fight.h"
#include "client/data/player_data.h"
#include "client/economy/state_machine.h"
#include "client/slots/ab_slot.h"
#include "client/slots/big_win_panel.h"
#include "client/slots/slot_hit_tips.h"
#include "client/slots/slot_machine_scene.h"
#include "client/slots/slot_result_new.h"
#include "client/slots/slots_once_more_panel.h"
#include "engine/app/app.h"
#include "engine/render/render_service.h"
#include "engine/scene/game_object.h"
#include "tests/e2e/screens_shot.h"
#include "tests/economy/economy_fakes.h"
#include "tests/support/real_window.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using screens::Rgb;
using screens::Shot;

// Plays spins in a real window and checks the saved pictures by counting pixels of known colours
// inside known rectangles. Open builds the app, the board and the machine with a fixed seed; balls
// and clock steps bring the scene to a moment worth a picture; Photograph saves the frame and
// loads it back as a Shot. World positions go through ToScreen and UI objects through RectOf, so
// both kinds of rectangle can be used on the same picture. Game state is asserted before the
// pixels, which separates a wrong spin from a wrong drawing.
constexpr double kReelsSeconds = 1.95;
const Rgb kCabinet = Rgb::Hex(0x262B52);
const Rgb kWindowCream = Rgb::Hex(0xFFF6D5);
const Rgb kPinkRing = Rgb::Hex(0xFF5FA2);
const Rgb kWinLine = Rgb::Hex(0xFF5252);
const Rgb kTipBack = Rgb::Hex(0x7A1FA2);
const Rgb kBannerBack = Rgb::Hex(0x2B0F4C);
// The same value as kCabinet, so a count of this colour tells card from cabinet only by the
// rectangle it is taken in.
const Rgb kOfferCard = Rgb::Hex(0x262B52);
const Rgb kVideoButton = Rgb::Hex(0x27AE60);

// Fixture that owns a windowed app with the whole board scene. It takes pixel counts as lower
// limits with a colour tolerance, so small drawing differences such as smoothed edges do not fail
// a test.
class SlotScreens : public testing::Test {
 protected:
  // Builds everything in dependency order. `edit` changes the login before the StateMachine reads
  // it, and the board is built and entered before the machine is placed on its panel.
  void Open(const std::function<void(Json&)>& edit) {
    // Has to come before the App is created, because SDL reads these environment variables when
    // its video and renderer start.
    if (!pegtest::UseRealWindow()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    engine::AppOptions options = folder.AppOptions(/*seed=*/5);
    options.headless = false;
    app = std::make_unique<engine::App>(options);
    SaveSecret secret{"slot-screens-secret", {}};
    for (int i = 0; i < 32; ++i) secret.salt.push_back(static_cast<std::uint8_t>(0x31 + i));
    PlayerData::Setup(*app, PlayerDataOptions{secret, [] { return 20260101; }});
    Json info = econtest::LoginInfo();
    edit(info);
    machine = std::make_unique<economy::StateMachine>(*app, info, host.Host());
    // The source is a lambda that looks up `machine` on each call, so the board gets whatever the
    // fixture holds at that time.
    BoardContext::Get(*app).SetStateMachineSource([this] { return machine.get(); });
    GamePanel& panel = pegfall_fight::Build(*app);
    pegfall_fight::Enter(*app);
    scene = slot_machine_scene::Build(*app, panel);
    AB_Slot::SetAB(*app, AB_Slot::kNewRequested);
    grabber = std::make_unique<screens::FrameGrabber>(*app);
    // Gives the chosen group two frames to be applied; until then a ball starts no spin.
    app->AdvanceFrames(2);
  }

  // Sends the balls first and runs one frame afterwards, so they all count within the same update.
  void Balls(int n) {
    for (int i = 0; i < n; ++i) AB_Slot::BallThroughHole(*app);
    app->AdvanceFrames(1);
  }
  /// Three balls in one frame light three rows and spin them (and queue one spin more).
  void ThreeRows() { Balls(3); }

  Vec2 ToScreen(Vec3 world) {
    const Vec3 s = app->Get<engine::RenderService>().WorldToScreen(world);
    return {s.x, s.y};
  }
  Vec2 Output() { return app->Get<engine::RenderService>().Backend().OutputSize(); }
  /// The machine's rect on screen, from its world bounds.
  engine::Rect MachineRect() {
    const SlotMachine& m = *scene.machine;
    // World y grows upwards and screen y downwards, so the top left corner takes the smallest x
    // with the largest y, and the bottom right corner the reverse.
    const Vec2 a = ToScreen({m.clickMin.x, m.clickMax.y, 0}), b = ToScreen({m.clickMax.x, m.clickMin.y, 0});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
  }
  engine::Rect RectOf(const engine::GameObject& object) { return screens::ScreenRectOf(object, Output()); }

  // Saves the next picture under `name` in the artifacts folder and reads it back. The size check
  // matters because fixed positions in the tests, such as the centre at x = 360, assume 720 by
  // 1280.
  Shot Photograph(const std::string& name) {
    const std::string path = (screens::ArtifactDir() / name).string();
    EXPECT_TRUE(grabber->Grab(path)) << "could not save " << path;
    std::cout << "screenshot: " << path << std::endl;
    Shot shot = screens::LoadPng(path);
    EXPECT_EQ(shot.width, 720) << path;
    EXPECT_EQ(shot.height, 1280) << path;
    return shot;
  }
  // Counts the pixels in `box` that lie within `tolerance` of `colour`.
  static int Near(const Shot& shot, engine::Rect box, Rgb colour, int tolerance = 30) {
    return shot.Count(box, [&](Rgb c) { return c.Near(colour, tolerance); });
  }
  /// The cabinet, its three cream windows and symbols in them.
  void CheckMachine(const Shot& shot) {
    // Used both while the reels turn and at rest, so it asks only for enough symbol pixels and not
    // for particular symbols.
    const engine::Rect box = MachineRect();
    EXPECT_GT(box.w, 300) << screens::Describe(box);
    EXPECT_GT(Near(shot, box, kCabinet, 25), 2000) << "no cabinet in " << screens::Describe(box);
    for (int reel = 0; reel < 3; ++reel) {
      // Reels 0, 1 and 2 are centred at -1, 0 and +1 times kReelGap. The box below reaches 35
      // pixels to each side and 55 up and down from that centre.
      const Vec2 c = ToScreen({slot_machine_scene::kReelGap * float(reel - 1), slot_machine_scene::kMachineY, 0});
      const engine::Rect window{c.x - 35, c.y - 55, 70, 110};
      SCOPED_TRACE("reel " + std::to_string(reel + 1));
      EXPECT_GT(Near(shot, window, kWindowCream, 20), 300) << "no window at " << screens::Describe(window);
      // Symbols: colours that are neither the cream nor the cabinet.
      const int symbols = shot.Count(window, [&](Rgb p) { return p.Distance(kWindowCream) > 60 && p.Distance(kCabinet) > 60; });
      EXPECT_GT(symbols, 150) << "no symbols in " << screens::Describe(window);
    }
  }

  // Members are destroyed in reverse order: the grabber and the StateMachine go before the app
  // they were built on, and the host outlives the StateMachine that was given it.
  pegtest::TempFolder folder;
  econtest::FakeHost host;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<economy::StateMachine> machine;
  slot_machine_scene::SlotScene scene;
  std::unique_ptr<screens::FrameGrabber> grabber;
};

TEST_F(SlotScreens, AThreeRowSpinInProgressThenItsWinWithTipsAndTheBigWinBanner) {
  // The letters give row 1 five balls, row 2 twenty obstacles and row 3 two dollars. Three
  // different wins produce three tips, and the dollars bring up the banner.
  Open([](Json& info) { info["super_slots2_reserve"] = "dieaaa"; });
  ThreeRows();
  app->Advance(0.6);
  ASSERT_EQ(scene.machine->state, Roll_State::Rolling);
  ASSERT_EQ(scene.machine->RowsWhenSlot(), 3);
  const Shot spinning = Photograph("slots_spin.png");
  CheckMachine(spinning);
  EXPECT_GT(Near(spinning, MachineRect(), kPinkRing, 30), 400) << "the ring is not pink";

  // Brings the total to 1.95 + 0.1 = 2.05 s from the start of the spin: the rows are judged and
  // the tips are up, but nothing has been paid yet.
  app->Advance(kReelsSeconds - 0.6 + 0.1);
  ASSERT_EQ(scene.machine->RewardCount(), 3);
  const Shot won = Photograph("slots_win.png");
  CheckMachine(won);
  for (int row = 1; row <= 3; ++row) {
    // Row 1 is the lowest, one kSymbolGap below the machine's centre, and row 3 the highest. A
    // strip of 40 by 12 pixels around the point has to hold the line.
    const Vec2 at = ToScreen({0.25f, slot_machine_scene::kMachineY + slot_machine_scene::kSymbolGap * float(row - 2), 0});
    EXPECT_GT(Near(won, {at.x - 20, at.y - 6, 40, 12}, kWinLine, 40), 40) << "no win line on row " << row;
  }
  const std::vector<Result_State> tips{Result_State::Balls_x5, Result_State::DollarObstacles_x20, Result_State::Dollars_2};
  ASSERT_EQ(scene.hitTips->Listed(), tips);
  for (std::size_t i = 0; i < tips.size(); ++i) {
    const engine::Rect box = RectOf(*scene.hitTips->TipOf(tips[i]));
    const Vec2 expected = scene.hitTips->hitTipsPos3[i];
    // Tip positions are relative to the middle of the screen, which is 360 in a picture 720 wide.
    EXPECT_NEAR(box.x + box.w / 2, 360 + expected.x, 2) << i;
    EXPECT_GT(Near(won, box, kTipBack, 30), 2500) << "tip " << i << " not drawn in " << screens::Describe(box);
  }

  // Now 3.55 s into the spin, just past the payment that starts the banner.
  app->Advance(1.5);
  ASSERT_TRUE(scene.bigWin->Playing());
  app->Advance(0.4);  // the pop has settled
  const Shot banner = Photograph("slots_bigwin.png");
  const engine::Rect box = RectOf(scene.bigWin->Object());
  EXPECT_GT(Near(banner, box, kBannerBack, 25), 20000) << "no banner in " << screens::Describe(box);
  EXPECT_GT(Near(banner, box, Rgb::Hex(0x69F0AE), 40), 100) << "no amount in " << screens::Describe(box);
}

TEST_F(SlotScreens, APoorSpinOffersOneMoreForAVideo) {
  Open([](Json&) {});
  Balls(1);
  // A losing spin raises the offer one second after judgement, so 1.2 s leaves a little time for
  // the card to appear.
  app->Advance(kReelsSeconds + 1.2);
  ASSERT_TRUE(scene.onceMore->isShow);
  const Shot shot = Photograph("slots_once_more.png");
  engine::GameObject& card = *scene.onceMore->Object().FindChild("Card");
  const engine::Rect cardBox = RectOf(card);
  EXPECT_NEAR(cardBox.x + cardBox.w / 2, 360, 2);
  // The tolerance is tighter than elsewhere, and the high limit asks for a card that is mostly
  // plain background.
  EXPECT_GT(Near(shot, cardBox, kOfferCard, 12), 100000) << "no card in " << screens::Describe(cardBox);
  const engine::Rect video = RectOf(*card.FindChild(SlotsOnceMorePanel::kVideoButtonName));
  EXPECT_GT(Near(shot, video, kVideoButton, 20), 15000) << "no video button in " << screens::Describe(video);
  // The board behind is dimmed.
  const Vec2 corner{20, 640};
  EXPECT_LT(shot.At(corner).Distance({}), 40) << shot.At(corner);
}

}  // namespace
