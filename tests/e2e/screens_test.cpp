// The game in a real window under Xvfb (software renderer, seeded, scripted
// server): the launch screen while the login is still out, then the board
// with balls in flight. Each picture is checked for what must be on it, at
// the place the scene puts it, and kept as launch.png and board.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "client/board/ball_attr.h"
#include "client/board/ball_controller.h"
#include "client/board/board_context.h"
#include "client/board/board_hud.h"
#include "client/board/pass_controller.h"
#include "client/board/pegfall_fight.h"
#include "client/data/game_config.h"
#include "client/data/player_data.h"
#include "client/economy/state_machine.h"
#include "client/launch/mo_launch.h"
#include "client/net/net_clock.h"
#include "engine/app/app.h"
#include "engine/http/fake_http_client.h"
#include "engine/http/http_service.h"
#include "engine/render/render_service.h"
#include "engine/render/shape_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "tests/e2e/screens_shot.h"
#include "tests/e2e/window_game_test.h"
#include "tests/net/net_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/real_window.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;
using screens::Describe;
using screens::Rgb;
using screens::Shot;

// The game's colours: the window's background, and the board's own
// (client/board/pegfall_fight.cpp, game_res_pool.cpp).
const Rgb kBackground = Rgb::Hex(0x1B1F3A);
const Rgb kCaptionColour = Rgb::Hex(0xFFF6D5);
const Rgb kHoleColour = Rgb::Hex(0x05060F);
const Rgb kHoleRim = Rgb::Hex(0xFFB300);
const Rgb kPassColour = Rgb::Hex(0x262B52);

/// The launch screen and the board of one run, photographed and checked.
class Screens : public WindowGameTest {
 protected:
  Vec2 ToScreen(Vec3 world) {
    const Vec3 s = Render().WorldToScreen(world);
    return {s.x, s.y};
  }
  /// Grabs the next frame into the artifact folder and reads it back.
  Shot Photograph(const std::string& name) {
    const std::string path = (screens::ArtifactDir() / name).string();
    EXPECT_TRUE(grabber->Grab(path)) << "could not save " << path;
    std::cout << "screenshot: " << path << std::endl;
    Shot shot = screens::LoadPng(path);
    EXPECT_EQ(shot.width, 720) << path;
    EXPECT_EQ(shot.height, 1280) << path;
    return shot;
  }

  void CheckLaunchScreen(const Shot& shot, float circleTurnBefore);
  void CheckBoard(const Shot& shot, int balls);

};

/// True when `object` lies somewhere below the object named `ancestor`.
bool Below(const GameObject& object, const std::string& ancestor) {
  for (const GameObject* p = object.Parent(); p; p = p->Parent())
    if (p->Name() == ancestor) return true;
  return false;
}

void Screens::CheckLaunchScreen(const Shot& shot, float circleTurnBefore) {
  const Rgb backdrop = kBackground;
  for (Vec2 corner : {Vec2{3, 3}, Vec2{716, 3}, Vec2{3, 1276}, Vec2{716, 1276}})
    EXPECT_TRUE(shot.At(corner).Near(backdrop, 3)) << "backdrop at " << corner.x << "," << corner.y << ": "
                                                    << shot.At(corner) << ", expected " << backdrop;

  engine::Scene* launch = app->Scenes().GetScene(MoLaunch::kSceneName);
  ASSERT_NE(launch, nullptr) << "the launch scene is not loaded";
  GameObject* canvas = launch->Find("LaunchCanvas");
  ASSERT_NE(canvas, nullptr) << "the launch scene has no \"LaunchCanvas\"";
  EXPECT_NE(canvas->GetComponent<engine::Canvas>(), nullptr) << "\"LaunchCanvas\" is not a canvas";

  // Each element is drawn inside its own rect: something there is not backdrop.
  struct Element {
    const char* name;
    int minPixels;
  } elements[] = {{"Circle", 300}, {"ProcessText", 40}, {"DescText", 40}};
  for (const Element& e : elements) {
    SCOPED_TRACE(e.name);
    GameObject* object = launch->Find(e.name);
    EXPECT_NE(object, nullptr) << "the launch scene has no object \"" << e.name << "\"";
    if (!object) continue;
    EXPECT_TRUE(Below(*object, "LaunchCanvas")) << e.name << " is not on the launch canvas";
    const Rect box = screens::ScreenRectOf(*object, Output());
    EXPECT_GT(box.w * box.h, 0.0f) << e.name << " has no rect";
    EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.w <= 720 && box.y + box.h <= 1280)
        << e.name << " reaches off screen: " << Describe(box);
    const int drawn = shot.Count(box, [&](Rgb c) { return c.Distance(backdrop) > 24; });
    EXPECT_GE(drawn, e.minPixels) << e.name << " is not drawn in its rect " << Describe(box);
    if (const auto* text = object->GetComponent<engine::Text>()) {
      // The glyphs' cores have the label's own colour.
      const Rgb ink = Rgb::Of(text->GetColor());
      EXPECT_GE(shot.Count(box, [&](Rgb c) { return c.Near(ink, 40); }), 15)
          << e.name << " \"" << text->GetText() << "\" not drawn in " << ink << " in " << Describe(box);
    }
  }

  if (GameObject* circle = launch->Find("Circle")) {
    EXPECT_NE(circle->LocalEulerAngles().z, circleTurnBefore) << "the loading circle does not turn";
  }

  GameObject* process = launch->Find("ProcessText");
  const auto* counter = process ? process->GetComponent<engine::Text>() : nullptr;
  ASSERT_NE(counter, nullptr) << "\"ProcessText\" has no text";
  const std::string& label = counter->GetText();
  char* end = nullptr;
  const long percent = std::strtol(label.c_str(), &end, 10);
  EXPECT_TRUE(end != label.c_str() && std::string(end) == "%") << "counter reads \"" << label << "\"";
  EXPECT_GE(percent, 1) << label;
  EXPECT_LE(percent, 100) << label;
}

void Screens::CheckBoard(const Shot& shot, int balls) {
  for (Vec2 corner : {Vec2{3, 3}, Vec2{716, 3}, Vec2{3, 1276}, Vec2{716, 1276}})
    EXPECT_TRUE(shot.At(corner).Near(kBackground, 3)) << "background at " << corner.x << "," << corner.y << ": "
                                                       << shot.At(corner);
  // Inside the walls between rows 4 and 5: the board's own panel, a dark
  // blue apart from the window's background.
  for (float x : {-1.3f, 1.3f}) {
    const Rgb c = shot.At(ToScreen({x, 0.15f, 0}));
    EXPECT_TRUE(c.Distance(kBackground) > 10 && c.b > c.r + 15 && c.b > c.g + 15 && c.b < 140)
        << "board panel at x " << x << ": " << c;
  }

  // Every cell shows its block's colour either side of its hit count, at
  // mid height where the shading leaves the colour itself (a translucent
  // empty cell over the backdrop between the rows). Balls and hit sparks
  // may hide a few.
  int cells = 0, wrong = 0, bright = 0;
  std::string misses;
  for (int row = 1; row <= 7; ++row)
    for (int column = 1; column <= pegfall_fight::kRowCells[row - 1]; ++column) {
      const std::string name = "Grid" + std::to_string(row) + std::to_string(column);
      GameObject* cell = app->Scenes().Find(name);
      GameObject* picture = cell ? cell->FindChild("Picture") : nullptr;
      const auto* shape = picture ? picture->GetComponent<engine::ShapeRenderer>() : nullptr;
      if (!shape) {
        misses += " " + name + "(missing)";
        continue;
      }
      ++cells;
      const Vec3 at = picture->Position();
      const float half = 0.07f * picture->LossyScale().x;
      const Rgb under = shot.At(ToScreen({at.x, at.y + pegfall_fight::kRowGap / 2, at.z}));
      const Rgb expected = Rgb::Over(shape->GetColor(), under);
      const Rgb left = shot.At(ToScreen({at.x - half, at.y, at.z}));
      const Rgb right = shot.At(ToScreen({at.x + half, at.y, at.z}));
      bright += left.Distance(under) > 60 || right.Distance(under) > 60;
      if (!left.Near(expected, 14) && !right.Near(expected, 14)) {
        ++wrong;
        std::ostringstream why;
        why << " " << name << " " << left << "/" << right << " not " << expected;
        misses += why.str();
      }
    }
  EXPECT_EQ(cells, 49) << misses;
  EXPECT_LE(wrong, 3) << "cells without their block colour:" << misses;
  // The login's board is all coin blocks: the cells stand out (a blank
  // board would pass for dim empty cells).
  EXPECT_GE(bright, 45);

  // The slot hole where it has moved to: dark mouth, amber rim below it.
  GameObject* hole = app->Scenes().Find("SlotHole");
  ASSERT_NE(hole, nullptr);
  const Vec3 h = hole->Position();
  EXPECT_NEAR(h.y, pegfall_fight::kHoleY, 1e-3);
  EXPECT_TRUE(shot.At(ToScreen(h)).Near(kHoleColour, 12)) << "hole mouth " << shot.At(ToScreen(h));
  EXPECT_TRUE(shot.At(ToScreen(h + Vec3{0.08f, -0.1f, 0})).Near(kHoleRim, 20))
      << "hole rim " << shot.At(ToScreen(h + Vec3{0.08f, -0.1f, 0}));
  for (const char* light : {"LeftLight", "RightLight"})
    if (GameObject* l = hole->FindChild(light); l && l->ActiveInHierarchy()) {
      const Rgb c = shot.At(ToScreen(l->Position()));
      EXPECT_GT(c.r + c.g, 400) << light << " is on but dark: " << c;
    }

  // The four passes side by side along the bottom: each its own panel,
  // divided from the next, showing its reward's caption.
  const float passWidth = 2 * pegfall_fight::kWallX / PassController::kPasses;
  for (int id = 1; id <= PassController::kPasses; ++id) {
    SCOPED_TRACE("Pass" + std::to_string(id));
    GameObject* pass = app->Scenes().Find("Pass" + std::to_string(id));
    ASSERT_NE(pass, nullptr);
    const Vec3 p = pass->Position();
    EXPECT_NEAR(p.x, -pegfall_fight::kWallX + passWidth * (float(id) - 0.5f), 1e-3);
    // A strip inside the panel's left edge at mid height, clear of the
    // reward: the panel's blue; a valuable reward also lights a gold frame
    // around the panel.
    const Vec2 a = ToScreen({p.x - passWidth / 2 + 0.07f, p.y + 0.03f, 0});
    const Vec2 b = ToScreen({p.x - passWidth / 2 + 0.12f, p.y - 0.03f, 0});
    const Rect strip{a.x, a.y, b.x - a.x, b.y - a.y};
    const int area = int(strip.w) * int(strip.h);
    EXPECT_GT(shot.Count(strip, [](Rgb c) { return c.Near(kPassColour, 30) && c.b > c.r + 20; }), area * 3 / 4)
        << "pass panel in " << Describe(strip) << ": " << shot.At({a.x + 1, a.y + 1});
    GameObject* glow = pass->FindChild("Highlight");
    if (glow && glow->ActiveInHierarchy()) {
      // Its top edge, left of the reward (the first pass's left edge hides behind the wall).
      const Vec2 f0 = ToScreen({p.x - passWidth / 2 + 0.08f, p.y + 0.185f, 0});
      const Vec2 f1 = ToScreen({p.x - passWidth / 2 + 0.16f, p.y + 0.175f, 0});
      const Rect frame{f0.x, f0.y, f1.x - f0.x, std::max(1.0f, f1.y - f0.y)};
      const int frameArea = int(frame.w) * int(frame.h);
      EXPECT_GT(shot.Count(frame, [](Rgb c) { return c.r > 200 && c.g > 150 && c.r > c.b + 60; }), frameArea / 2)
          << "no gold frame in " << Describe(frame) << ": " << shot.At({f0.x, f0.y + 1});
    }
    if (id > 1) {
      const Rgb divider = shot.At(ToScreen({p.x - passWidth / 2, p.y, 0}));
      EXPECT_GT(divider.Distance(kPassColour), 8) << "no divider before the pass: " << divider;
    }
    GameObject* caption = pass->FindInDescendants("Caption");
    EXPECT_NE(caption, nullptr) << "the pass shows no reward";
    const Vec2 c0 = ToScreen({p.x - passWidth / 2 + 0.05f, p.y - 0.05f, 0});
    const Vec2 c1 = ToScreen({p.x + passWidth / 2 - 0.05f, p.y - 0.17f, 0});
    const Rect captionBox{c0.x, c0.y, c1.x - c0.x, c1.y - c0.y};
    EXPECT_GE(shot.Count(captionBox, [](Rgb c) { return c.Near(kCaptionColour, 40); }), 20)
        << "no reward caption drawn in " << Describe(captionBox);
  }

  // Balls in flight are drawn where they are: light grey on the board.
  int visible = 0, inBoard = 0;
  for (const BallAttr* ball : BallController::Get(*app).UseList()) {
    if (!ball->Object().ActiveInHierarchy()) continue;
    const Vec3 w = ball->Object().Position();
    if (std::abs(w.x) > pegfall_fight::kWallX || w.y < pegfall_fight::kKillY || w.y > pegfall_fight::kDropY + 0.1f)
      continue;
    ++inBoard;
    const Rgb c = shot.At(ToScreen(w));
    visible += c.r > 170 && c.g > 170 && c.b > 180;
  }
  EXPECT_GE(inBoard, 1) << "no ball left on the board out of " << balls << " dropped";
  EXPECT_GE(visible, 1) << "no ball drawn at its place (" << inBoard << " on the board)";

  // The HUD badges: each label drawn in its own colour inside its rect, and
  // the ball badge counts what is left.
  GameObject* hudObject = app->Scenes().Find("Hud");
  ASSERT_NE(hudObject, nullptr);
  EXPECT_TRUE(Below(*hudObject, "MainCanvas"));
  const auto* hud = hudObject->GetComponent<BoardHud>();
  ASSERT_NE(hud, nullptr);
  const engine::Text* texts[] = {hud->BallText(), hud->CoinText(), hud->DollarText()};
  float lastLeft = -1;
  for (const engine::Text* text : texts) {
    ASSERT_NE(text, nullptr);
    SCOPED_TRACE(text->GetText());
    const Rect box = screens::ScreenRectOf(text->Object(), Output());
    EXPECT_GT(box.x, lastLeft) << "badges out of order";
    lastLeft = box.x;
    EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.w <= 720 && box.y + box.h <= 1280) << Describe(box);
    const Rgb ink = Rgb::Of(text->GetColor());
    EXPECT_GE(shot.Count(box, [&](Rgb c) { return c.Near(ink, 30); }), 40)
        << "\"" << text->GetText() << "\" not drawn in " << ink << " in " << Describe(box);
  }
  if (economy::StateMachine* machine = BoardContext::Get(*app).Machine()) {
    EXPECT_NE(hud->BallText()->GetText().find(std::to_string(machine->GetBallCount())), std::string::npos)
        << hud->BallText()->GetText() << " with " << machine->GetBallCount() << " balls";
  }
  EXPECT_EQ(hud->DollarText()->GetText().rfind('$', 0), 0u) << hud->DollarText()->GetText();
}

TEST_F(Screens, LaunchScreenThenBoardMidPlay) {
  On("upgrade/check").Reply(200, nettest::Envelope({{"upgrade", 0}}));
  On("user/guest").Reply(200, nettest::Envelope(nettest::LoginData("guest-tok"))).Hold();
  On("support/idfa_appsflyer_id").Reply(200, nettest::Envelope(Json::object()));
  // The passes' rewards: jar stage "abcd" names orders 1 to 4.
  Json jar = Json::array({Json{{"order", 1}, {"type", 1}, {"amount", 1}}, Json{{"order", 2}, {"type", 2}, {"amount", 500}},
                          Json{{"order", 3}, {"type", 3}, {"amount", 3}}, Json{{"order", 4}, {"type", 5}, {"amount", 5}}});
  On("configs").Reply(200, nettest::Envelope({{"reward_configs", {{"jar_reward", jar}}}}));
  On("message/list").Reply(200, nettest::Envelope(Json::array()));
  // The first drops may already ask for a sync; it stays out, as on a slow line.
  On("sync/sync").Hold();

  app->Get<MoLaunch>().Start();
  app->AdvanceFrames(24);
  GameObject* circle = app->Scenes().Find("Circle");
  const float turn = circle ? circle->LocalEulerAngles().z : 0;
  app->AdvanceFrames(6);
  ASSERT_FALSE(app->Get<MoLaunch>().IsEntered()) << "the board came before the login";
  {
    SCOPED_TRACE("launch.png");
    CheckLaunchScreen(Photograph("launch.png"), turn);
  }

  ASSERT_EQ(fake->ReleaseAll(), 1);
  for (int i = 0; i < 600 && !app->Get<MoLaunch>().IsEntered(); ++i) app->AdvanceFrames(1);
  ASSERT_TRUE(app->Get<MoLaunch>().IsEntered()) << "the board never came";
  app->AdvanceFrames(10);
  EXPECT_EQ(app->Scenes().GetScene(MoLaunch::kSceneName), nullptr) << "the launch screen stays over the board";
  economy::StateMachine* machine = BoardContext::Get(*app).Machine();
  ASSERT_NE(machine, nullptr);

  // Taps across the board, a fifth of a second apart, so balls are at every
  // height when the picture is taken.
  const float xs[] = {170, 300, 430, 560, 240, 490};
  const int before = machine->GetBallCount();
  for (float x : xs) {
    app->GetInput().InjectTap({x, 700});
    app->AdvanceFrames(12);
  }
  EXPECT_EQ(machine->GetBallCount(), before - int(std::size(xs))) << "not every tap dropped a ball";
  app->AdvanceFrames(6);
  EXPECT_TRUE(fake->Unmatched().empty()) << "an unscripted request: " << fake->Unmatched().front().url;
  {
    SCOPED_TRACE("board.png");
    CheckBoard(Photograph("board.png"), int(std::size(xs)));
  }
}

}  // namespace
