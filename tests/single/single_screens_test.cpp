// The single mode in a real window under Xvfb: a stage in play, with balls
// falling through the coloured blocks, a broken goal block, the header's goal
// and a collected pass. The picture is checked for what must be on it and
// kept in the artifacts folder.
#include <gtest/gtest.h>

#include <stdexcept>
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
#include "tests/e2e/screen_checks.h"
#include "tests/e2e/screens_shot.h"
#include "tests/support/real_window.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::GameObject;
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
    checks = std::make_unique<screens::ScreenChecks>(*app);
    app->AdvanceFrames(3);
  }
  /// Pixels near `colour` in a square of `half` pixels around the world point.
  int Around(const Shot& shot, Vec3 world, int half, Rgb colour, int tolerance = 40) {
    const Vec3 c = app->Get<engine::RenderService>().WorldToScreen(world);
    return shot.Count({c.x - half, c.y - half, 2.0f * half, 2.0f * half}, [&](Rgb p) { return p.Near(colour, tolerance); });
  }
  /// The HUD's element `name`, or its child `child`.
  GameObject& Hud(const char* name, const char* child = nullptr) {
    GameObject* object = app->Scenes().Find("MCanvas")->FindInDescendants(name);
    if (object && child) object = object->FindChild(child);
    if (!object) throw std::out_of_range(name);
    return *object;
  }
  const engine::Text* TextOf(const char* name, const char* child = nullptr) {
    return Hud(name, child).GetComponent<engine::Text>();
  }

  pegtest::TempFolder folder;
  std::unique_ptr<engine::App> app;
  MGamePanel* panel = nullptr;
  std::unique_ptr<screens::ScreenChecks> checks;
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
  const Shot shot = checks->Photograph("single_stage.png");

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
  EXPECT_GE(game.currentScore, 25) << "the broken block's five hits, and what the balls hit";
  for (const engine::Text* text : {TextOf("Stage"), TextOf("Score"), TextOf("Balls", "Count")}) checks->ExpectDrawn(shot, text);
  EXPECT_EQ(TextOf("Stage")->GetText(), "STAGE 1");
  EXPECT_EQ(TextOf("Score")->GetText(), std::to_string(game.currentScore));
  EXPECT_EQ(TextOf("Balls", "Count")->GetText(), "⚪ 26");
  checks->ExpectFilled(shot, Hud("Goal", "Picture"), Rgb::Of(MPictures::GridColour(goal)));
}

}  // namespace
