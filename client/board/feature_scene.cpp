/*
 * Builds the optional parts of the board scene in code and hands each to its driver: road blocks
 * to the GamePanel, skill views to SkillController, event panels to XmasController. Build also
 * records the panel, and ShowRoadBlocks and OpenXmasTree find it through that record, doing
 * nothing while there is none. Road blocks and skill views start inactive and wait to be switched
 * on.
 */
#include "client/board/feature_scene.h"

#include <string>

#include "client/board/board_effects.h"
#include "client/board/board_ui.h"
#include "client/sdk/sdk_ui.h"
#include "client/board/game_panel.h"
#include "client/board/road_blocks.h"
#include "client/board/skill_controller.h"
#include "client/board/skill_manager.h"
#include "client/board/skill_panel.h"
#include "client/board/xmas_controller.h"
#include "client/board/xmas_panel.h"
#include "client/board/xmas_reward_panels.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/toast.h"
#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/render/shape_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace feature_scene {
namespace {

using engine::Color;
using engine::GameObject;

const Color kRoadBlockColour = Color::Hex(0xFF7043);
/// Canvas height of the skill offer: just under the HUD.
constexpr float kSkillY = 455;

/// The scene built last: what ShowRoadBlocks and Refresh act on.
struct BuiltScene final : engine::Service {
  explicit BuiltScene(engine::App&) {}
  engine::Ref<GamePanel> panel;
};

// Null before the first Build and once the recorded panel is freed, so callers must check.
GamePanel* CurrentPanel(engine::App& app) { return app.Get<BuiltScene>().panel.Get(); }

/// One road block drawn at the stand scale of 3: its shapes and collider are
/// a third of what shows.
GameObject& RoadBlockBody(GameObject& parent, const std::string& name, float x, float width) {
  GameObject& block = parent.CreateChild(name);
  // Sizes are divided by this scale: a width of 0.3 is stored as 0.1 and shows as 0.3 again at
  // scale 3. A new size set here needs the same division.
  const float s = road_block::kStandScale;
  block.SetLocalScale({s, s, 1});
  // The block starts sunk, one rise height below the line where it stands when risen.
  block.SetLocalPosition({x, kRoadBlockY - road_block::kRiseHeight, 0});
  auto& shape = block.AddComponent<engine::ShapeRenderer>();
  shape.SetKind(engine::ShapeKind::RoundedBox);
  shape.SetSize({width / s, 0.09f / s});
  shape.SetColor(kRoadBlockColour);
  shape.SetCornerRadius(0.04f / s);
  shape.SetBevel(0.012f / s);
  shape.SetGradient(0.4f);
  shape.SetSortingOrder(2);
  auto& capsule = block.AddComponent<engine::CapsuleCollider>();
  // The capsule lies on its side. Its radius of 0.045 is half the drawn height of 0.09, so balls
  // bounce where the bar is seen.
  capsule.direction = engine::CapsuleCollider::Direction::X;
  capsule.radius = 0.045f / s;
  capsule.height = width / s;
  capsule.material.bounciness = 0.6f;
  capsule.material.friction = 0.1f;
  return block;
}

GameObject& Particle(GameObject& parent, const char* name, Color colour) {
  GameObject& object = parent.CreateChild(name);
  // Sparks at their own size, not the block's stand scale.
  const float s = 1 / road_block::kStandScale;
  // The child inherits the block's scale, and 3 × 1/3 brings it back to 1.
  object.SetLocalScale({s, s, 1});
  object.AddComponent<BurstEffect>().color = colour;
  return object;
}

void BuildRoadBlocks(GamePanel& panel, GameObject& board) {
  GameObject& b = RoadBlockBody(board, "RoadBlockB", kRoadBlockBPath[0], 0.3f);
  auto& moving = b.AddComponent<RoadBlockB>();
  // Waypoints lie at the risen height, while the block itself was placed at the sunk height over
  // the first of them.
  for (float x : kRoadBlockBPath) moving.movePosArr.push_back({x, kRoadBlockY, 0});
  moving.cpCollider = b.GetComponent<engine::CapsuleCollider>();
  moving.powerUpParticle = &Particle(b, "PowerUp", Color::Hex(0xFFAB91));
  moving.hitParticle = &Particle(b, "Hit", Color::Hex(0xFFFFFF));
  // Stays hidden until ShowRoadBlocks turns it on.
  b.SetActive(false);
  panel.roadBlockB = &moving;

  // The row object gets no offset of its own, so its blocks can use the same board coordinates as
  // block B.
  GameObject& c = board.CreateChild("RoadBlockC");
  auto& row = c.AddComponent<RoadBlockC>();
  row.risenY = kRoadBlockY;
  int i = 0;
  for (float x : kRoadBlockCColumns) {
    // The counter goes up before use, so the names run from Block1 to Block4.
    GameObject& o = RoadBlockBody(c, "Block" + std::to_string(++i), x, 0.2f);
    auto& block = o.AddComponent<RoadBlockAttr>();
    block.cpCollider = o.GetComponent<engine::CapsuleCollider>();
    block.powerUpParticle = &Particle(o, "PowerUp", Color::Hex(0xFFAB91));
    block.hitParticle = &Particle(o, "Hit", Color::Hex(0xFFFFFF));
    row.blockList.push_back(&block);
  }
  // Hiding the parent hides its four blocks, so ShowRoadBlocks has one object to switch for the
  // whole row.
  c.SetActive(false);
  panel.roadBlockC = &row;
}

// The daily and reward panels go to the controller, but the tree panel goes to the GamePanel,
// where OpenXmasTree looks for it.
void BuildXmas(engine::App& app, GamePanel& panel, GameObject& board, GameObject& canvas) {
  XmasDailyPanel& daily = XmasDailyPanel::Build(canvas);
  XmasRewardPanel& reward = XmasRewardPanel::Build(canvas);
  panel.xmasPanel = &XmasPanel::Build(canvas);
  XmasController::Get(app).SetScene(board, &daily, &reward);
}

}  // namespace

// Needs no GamePanel, just a canvas and a component to run the timers, so it can be called apart
// from Build. The pieces are collected in `view` and handed to the controller together at the end.
SkillPanel& BuildSkillArea(engine::App& app, engine::Component& scheduler, GameObject& canvas) {
  GameObject& area = canvas.CreateChild("SkillArea");
  SkillController::View view;
  const Color dark = Color::Hex(0x101430, 0.85f);

  // Under the HUD's money badge, over the board's top right corner.
  GameObject& pre = sdk_ui::Box(area, "SkillPre", {0, kSkillY}, {104, 124}, dark, 22);
  pre.SetLocalPosition({SkillController::kShownX, 0, 0});
  view.skillPre = &pre;
  view.preIcon = &sdk_ui::Label(pre, "Icon", "", {0, 16}, 52, {100, 80}, Color::White());
  view.preText = &sdk_ui::Label(pre, "Countdown", "", {0, -42}, 28, {100, 36}, Color::Hex(0xFFE066));
  pre.SetActive(false);  // until the first offer
  // The controller is looked up at each click; the listener holds a reference to the app, which
  // must outlive the button.
  pre.AddComponent<engine::Button>().OnClick().AddListener([&app] { SkillController::Get(app).OnClickSkill(); });

  GameObject& running = sdk_ui::Box(area, "SkillUsing", {0, kSkillY}, {104, 124}, dark, 22);
  running.SetLocalPosition({SkillController::kShownX, 0, 0});
  view.skillUsing = &running;
  view.usingIcon = &sdk_ui::Label(running, "Icon", "", {0, 20}, 52, {100, 80}, Color::White());
  GameObject& track = sdk_ui::Box(running, "Track", {0, -28}, {86, 12}, Color::Hex(0x3A4170), 6);
  // The bar starts as large as its track, 86 by 12, and so covers it fully.
  GameObject& bar = sdk_ui::Box(track, "Bar", {0, 0}, {86, 12}, Color::Hex(0x69F0AE), 6);
  view.usingBar = bar.GetComponent<engine::Image>();
  view.usingText = &sdk_ui::Label(running, "Seconds", "", {0, -48}, 24, {100, 30}, Color::White());
  running.SetActive(false);

  GameObject& tip = sdk_ui::Box(area, "SkillTip", {0, kSkillY - 120}, {200, 90}, Color::Hex(0xFF8F00, 0.95f), 20);
  tip.SetLocalPosition({SkillController::kEnterX, 0, 0});
  view.tipText = &sdk_ui::Label(tip, "Title", "", {0, 0}, 26, {190, 84}, Color::White());
  tip.SetActive(false);

  SkillPanel& skillPanel = SkillPanel::Build(canvas);
  // Must come after the last field of `view` is set, because `view` is a local that ends with this
  // function.
  SkillController::Get(app).SetScene(view, &skillPanel, scheduler);
  return skillPanel;
}

// Everything is built under the given `board` and `canvas`. The panel also serves as the scheduler
// of the skill timers, which ties them to a component of this scene.
void Build(engine::App& app, GamePanel& panel, GameObject& board, GameObject& canvas) {
  app.Get<BuiltScene>().panel = engine::MakeRef(&panel);
  BuildRoadBlocks(panel, board);
  BuildSkillArea(app, panel, canvas);
  BuildXmas(app, panel, board, canvas);
  // Reads `panel.hole`, so the caller has to set it before calling Build.
  SkillManager::Get(app).SetScene(panel, panel.hole);
  GameTools::SetTipsToast(app, &Toast::Build(canvas));
}

// The flags are independent: true and false show B alone, and two false values hide both. Each
// call sets both blocks, so switching groups needs no separate hiding step.
void ShowRoadBlocks(engine::App& app, bool showB, bool showC) {
  GamePanel* panel = CurrentPanel(app);
  if (!panel) return;
  if (panel->roadBlockB) panel->roadBlockB->Object().SetActive(showB);
  if (panel->roadBlockC) panel->roadBlockC->Object().SetActive(showC);
}

void OpenXmasTree(engine::App& app) {
  GamePanel* panel = CurrentPanel(app);
  // While the event is off the call does nothing, so a button may call it without checking first.
  if (panel && panel->xmasPanel && XmasController::Get(app).Enabled()) PanelMgr::OpenPanel(*panel->xmasPanel);
}

}  // namespace feature_scene
