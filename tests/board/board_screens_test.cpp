// The board in a real window under Xvfb: a running skill, a risen road
// block, the Christmas block and the tree panel, and the board on screens of
// four shapes. Each picture is checked for what must be on it, at its place,
// and kept in the artifacts folder.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

#include "client/board/board_context.h"
#include "client/board/board_hud.h"
#include "client/board/feature_scene.h"
#include "client/board/game_panel.h"
#include "client/board/grid_attr.h"
#include "client/board/pegfall_fight.h"
#include "client/board/road_blocks.h"
#include "client/board/skill_controller.h"
#include "client/board/xmas_attr.h"
#include "client/board/xmas_controller.h"
#include "client/board/xmas_panel.h"
#include "client/data/player_data.h"
#include "client/data/server_ab_test_data.h"
#include "client/economy/state_machine.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/panel_mgr.h"
#include "client/net/xmas_data.h"
#include "engine/app/app.h"
#include "engine/audio/audio_service.h"
#include "engine/render/render_service.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "tests/e2e/screens_shot.h"
#include "tests/economy/economy_fakes.h"
#include "tests/support/real_window.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;
using screens::Describe;
using screens::Rgb;
using screens::Shot;

const Rgb kBackground = Rgb::Hex(0x1B1F3A);
const Rgb kWall = Rgb::Hex(0x3A4170);
const Rgb kRoadBlock = Rgb::Hex(0xFF7043);
const Rgb kXmasBlock = Rgb::Hex(0xE53935);

/// A real window of `width` × `height`, a login whose board is all token
/// blocks, the scene built and entered.
class BoardScreens : public testing::Test {
 protected:
  void Open(int width, int height) {
    engine::AppOptions options = folder.AppOptions(/*seed=*/5);
    options.headless = false;
    options.width = width;
    options.height = height;
    app = std::make_unique<engine::App>(options);
    SaveSecret secret{"board-screens", {}};
    for (int i = 0; i < 32; ++i) secret.salt.push_back(static_cast<std::uint8_t>(0x41 + i));
    PlayerData::Setup(*app, PlayerDataOptions{secret, [] { return 20261224; }});
    PlayerData::Account(*app).userId = "u7";
    const Json tags = {{"road_block", "C"}};
    ServerABTestData::Of(*app).SetTags(&tags);
    machine = std::make_unique<economy::StateMachine>(*app, econtest::LoginInfo(), host.Host());
    BoardContext::Get(*app).SetStateMachineSource([this] { return machine.get(); });
    XmasController::Get(*app).SetDataSource([this] { return &xmas; });
    xmas.today = 3;
    xmas.sock = 64;
    xmas.reward_status = {1, 0, 0, 0, 0, 0};
    panel = &pegfall_fight::Build(*app);
    pegfall_fight::Enter(*app);
    grabber = std::make_unique<screens::FrameGrabber>(*app);
    app->AdvanceFrames(2);
  }

  Vec2 Output() { return app->Get<engine::RenderService>().Backend().OutputSize(); }
  Vec2 ToScreen(Vec3 world) {
    const Vec3 s = app->Get<engine::RenderService>().WorldToScreen(world);
    return {s.x, s.y};
  }
  Shot Photograph(const std::string& name) {
    const std::string path = (screens::ArtifactDir() / name).string();
    EXPECT_TRUE(grabber->Grab(path)) << "could not save " << path;
    std::cout << "screenshot: " << path << std::endl;
    return screens::LoadPng(path);
  }
  /// Pixels near `colour` in a square of `half` pixels around the world point.
  int Around(const Shot& shot, Vec3 world, int half, Rgb colour, int tolerance = 30) {
    const Vec2 c = ToScreen(world);
    return shot.Count({c.x - half, c.y - half, 2.0f * half, 2.0f * half}, [&](Rgb p) { return p.Near(colour, tolerance); });
  }
  /// Pixels of a UI element's rect that are not the window's background.
  int Drawn(const Shot& shot, const GameObject& element) {
    const Rect box = screens::ScreenRectOf(element, Output());
    return shot.Count(box, [](Rgb p) { return p.Distance(kBackground) > 24; });
  }

  pegtest::TempFolder folder;
  std::unique_ptr<engine::App> app;
  econtest::FakeHost host;
  std::unique_ptr<economy::StateMachine> machine;
  XmasData xmas;
  GamePanel* panel = nullptr;
  std::unique_ptr<screens::FrameGrabber> grabber;
};

TEST_F(BoardScreens, ARunningSkillARisenRoadBlockTheChristmasBlockAndTheTree) {
  if (!pegtest::UseRealWindow()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
  Open(720, 1280);
  feature_scene::ShowRoadBlocks(*app, false, true);
  app->AdvanceFrames(1);
  for (int i = 0; i < 5; ++i) EventCenter::Get(*app).Dispatch<>(GEventId::kRoadBlockPowerUp);
  SkillController& skills = SkillController::Get(*app);
  skills.SpawnOneSkill();
  ASSERT_EQ(skills.CurrentSkill()->type, SkillType::CoinDouble);  // "a": token doubling for 45 s
  skills.UseCurntSkill();
  XmasController::Get(*app).SpawnOneGrid();
  app->Advance(2.5);  // the road block has risen, the skill runs
  ASSERT_EQ(panel->roadBlockC->State(), 2);
  ASSERT_EQ(skills.State(), 2);
  XmasAttr* block = XmasController::Get(*app).Block();
  ASSERT_NE(block, nullptr);

  const Shot shot = Photograph("board_features.png");
  // The running skill's badge with its icon, bar and seconds.
  GameObject* running = app->Scenes().Find("SkillUsing");
  ASSERT_NE(running, nullptr);
  EXPECT_TRUE(running->ActiveInHierarchy());
  EXPECT_GT(Drawn(shot, *running), 3000) << "no skill badge in " << Describe(screens::ScreenRectOf(*running, Output()));
  GameObject* bar = running->FindInDescendants("Bar");
  EXPECT_GT(shot.Count(screens::ScreenRectOf(*bar, Output()), [](Rgb p) { return p.Near(Rgb::Hex(0x69F0AE), 40); }), 100);
  // Each block of the risen row in its colour.
  for (RoadBlockAttr* b : panel->roadBlockC->blockList) {
    EXPECT_GT(Around(shot, b->Object().Position(), 8, kRoadBlock, 50), 60) << b->Object().Name();
  }
  // The Christmas block, red, just under its row's cells.
  EXPECT_GT(Around(shot, block->Object().Position() + Vec3{0.07f, 0, 0}, 5, kXmasBlock, 50), 20) << "no Christmas block";

  feature_scene::OpenXmasTree(*app);
  ASSERT_TRUE(panel->xmasPanel->isShow);
  app->Advance(0.8);  // the pop-in
  const Shot tree = Photograph("xmas_tree.png");
  GameObject* card = panel->xmasPanel->Object().FindChild("Card");
  ASSERT_NE(card, nullptr);
  const Rect cardBox = screens::ScreenRectOf(*card, Output());
  EXPECT_GT(tree.Count(cardBox, [](Rgb p) { return p.Near(Rgb::Hex(0x0D3B1E), 12); }), int(cardBox.w * cardBox.h) / 3)
      << "no tree card in " << Describe(cardBox);
  // 64 socks: levels 1–3 reached (level 1 claimed), 4–6 not.
  for (int level = 1; level <= XmasPanel::kLevels; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(panel->xmasPanel->Reached(level), level <= 3);
    GameObject* row = card->FindInDescendants(std::to_string(level));
    ASSERT_NE(row, nullptr);
    GameObject* button = row->FindChild("Button");
    EXPECT_GT(Drawn(tree, *button), 2000);
  }
  EXPECT_EQ(panel->xmasPanel->ButtonText(1)->GetText(), "Claimed");
  EXPECT_EQ(panel->xmasPanel->SockText()->GetText(), "X64");
}

struct ScreenShape {
  const char* name;
  int width, height;
};

class BoardShapes : public BoardScreens, public testing::WithParamInterface<ScreenShape> {};

TEST_P(BoardShapes, TheWholeBoardIsOnScreenBelowTheHud) {
  if (!pegtest::UseRealWindow()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
  const ScreenShape& s = GetParam();
  Open(s.width, s.height);
  app->AdvanceFrames(3);  // the camera adjusts when it starts
  const Shot shot = Photograph(std::string("board_") + s.name + ".png");
  ASSERT_EQ(shot.width, s.width);
  ASSERT_EQ(shot.height, s.height);

  // Both walls on screen, in their colour, over their whole height.
  for (float x : {-pegfall_fight::kWallX, pegfall_fight::kWallX}) {
    for (float y : {-2.2f, 0.1f, 2.2f}) {
      const Vec2 p = ToScreen({x, y, 0});
      EXPECT_TRUE(p.x >= 2 && p.x < s.width - 2 && p.y >= 0 && p.y < s.height) << "wall off screen at " << x << "," << y;
      EXPECT_GT(Around(shot, {x, y, 0}, 2, kWall, 40), 3) << "no wall drawn at " << x << "," << y;
    }
  }
  // The end cells of the widest rows are on screen and drawn.
  for (const char* name : {"Grid31", "Grid38", "Grid71", "Grid78"}) {
    GameObject* cell = app->Scenes().Find(name);
    ASSERT_NE(cell, nullptr);
    const Vec2 p = ToScreen(cell->Position());
    EXPECT_TRUE(p.x > 0 && p.x < s.width && p.y > 0 && p.y < s.height) << name << " off screen";
    EXPECT_GT(Around(shot, cell->Position(), 6, Rgb::Hex(0xE8871E), 60), 20) << name << " not drawn";
  }
  // The HUD stays above the board: its badges end above where balls are dropped.
  const Rect hud = screens::ScreenRectOf(*app->Scenes().Find("Balls"), Output());
  EXPECT_LT(hud.y + hud.h, ToScreen({0, pegfall_fight::kDropY, 0}).y) << "the HUD covers the board's top";
}

INSTANTIATE_TEST_SUITE_P(Shapes, BoardShapes,
                         testing::Values(ScreenShape{"16x9", 720, 1280}, ScreenShape{"19_5x9", 720, 1560},
                                         ScreenShape{"20x9", 720, 1600}, ScreenShape{"4x3", 960, 1280}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
