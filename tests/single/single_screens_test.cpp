// The single mode in a real window under Xvfb: a stage in play, with balls
// falling through the coloured blocks, a broken goal block, the header's goal
// and a collected pass. The picture is checked for what must be on it and
// kept in the artifacts folder.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

#include "client/board/ball_controller.h"
#include "client/board/grid_attr.h"
#include "client/data/player_data.h"
#include "client/single/m_game_controller.h"
#include "client/single/m_game_panel.h"
#include "client/single/m_grid_controller.h"
#include "client/single/m_main_panel.h"
#include "client/single/m_pictures.h"
#include "client/single/single_scene.h"
#include "engine/app/app.h"
#include "engine/render/render_service.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "tests/e2e/screens_shot.h"
#include "tests/support/real_window.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using screens::Rgb;
using screens::Shot;

class SingleScreens : public testing::Test {
 protected:
  void Open() {
    engine::AppOptions options = folder.AppOptions(/*seed=*/11);
    options.headless = false;
    options.width = 720;
    options.height = 1280;
    app = std::make_unique<engine::App>(options);
    SaveSecret secret{"single-screens", {}};
    for (int i = 0; i < 32; ++i) secret.salt.push_back(static_cast<std::uint8_t>(0x51 + i));
    PlayerData::Setup(*app, PlayerDataOptions{secret, [] { return 20261225; }});
    panel = &single_scene::Build(*app);
    grabber = std::make_unique<screens::FrameGrabber>(*app);
    app->AdvanceFrames(3);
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
  int Around(const Shot& shot, Vec3 world, int half, Rgb colour, int tolerance = 40) {
    const Vec2 c = ToScreen(world);
    return shot.Count({c.x - half, c.y - half, 2.0f * half, 2.0f * half}, [&](Rgb p) { return p.Near(colour, tolerance); });
  }
  /// The text of the HUD's element `name`, or of its child `child`.
  std::string TextOf(const char* name, const char* child = nullptr) {
    GameObject* object = app->Scenes().Find("MCanvas")->FindInDescendants(name);
    if (object && child) object = object->FindChild(child);
    return object ? object->GetComponent<engine::Text>()->GetText() : "(none)";
  }

  pegtest::TempFolder folder;
  std::unique_ptr<engine::App> app;
  MGamePanel* panel = nullptr;
  std::unique_ptr<screens::FrameGrabber> grabber;
};

TEST_F(SingleScreens, AStageInPlay) {
  if (!pegtest::UseRealWindow()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
  Open();
  app->Advance(3.2);  // the stage's goal panel hides itself
  MGameController& game = *MGameController::Instance(*app);
  MGridController& grid = MGridController::Get(*app);
  const MGridShape goal = game.currentShape;
  GridAttr* broken = nullptr;
  for (GridAttr* cell : grid.AllGrid())
    if (grid.ShapeOf(*cell) == goal) broken = cell;
  ASSERT_NE(broken, nullptr);
  for (int i = 0; i < 5; ++i) broken->OnResult();
  const Vec3 drop = app->Get<engine::RenderService>().WorldToScreen({-0.4f, 2.4f, 0});
  for (int i = 0; i < 4; ++i) {
    BallController::Get(*app).CreateOneBall({drop.x + 60.0f * static_cast<float>(i), drop.y});
    app->Advance(0.25);
  }
  app->Advance(0.3);
  const Shot shot = Photograph("single_stage.png");
  ASSERT_EQ(shot.width, 720);

  // Every block in its colour, stones grey, the broken one sunk and empty.
  for (GridAttr* cell : grid.AllGrid()) {
    const MGridShape shape = grid.ShapeOf(*cell);
    if (shape == MGridShape::Empty) continue;
    EXPECT_GT(Around(shot, cell->Object().Position() + Vec3{0.08f, 0, 0}, 4, Rgb::Of(MPictures::GridColour(shape)), 50), 8)
        << cell->Object().Name();
  }
  EXPECT_EQ(grid.ShapeOf(*broken), MGridShape::Empty);
  // The balls in play, drawn (one may be behind a floating "+5").
  int drawnBalls = 0;
  for (BallAttr* ball : BallController::Get(*app).UseList())
    drawnBalls += Around(shot, ball->Object().Position(), 4, Rgb::Of(MPictures::SkinColour(-1)), 30) > 8;
  EXPECT_GE(drawnBalls, 2);
  // The header: stage, score, balls left and the goal in its colour.
  EXPECT_EQ(TextOf("Stage"), "STAGE 1");
  EXPECT_EQ(TextOf("Score"), std::to_string(game.currentScore));
  EXPECT_GE(game.currentScore, 25) << "the broken block's five hits, and what the balls hit";
  EXPECT_EQ(TextOf("Balls", "Count"), "⚪ 26");
  const GameObject* picture = app->Scenes().Find("MCanvas")->FindInDescendants("Goal")->FindChild("Picture");
  ASSERT_NE(picture, nullptr);
  const engine::Rect box = screens::ScreenRectOf(*picture, Output());
  EXPECT_GT(shot.Count(box, [&](Rgb p) { return p.Near(Rgb::Of(MPictures::GridColour(goal)), 30); }),
            static_cast<int>(box.w * box.h) / 2)
      << "the goal picture is not in the goal colour";
}

}  // namespace
