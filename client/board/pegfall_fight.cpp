/*
 * Builds the game scene in code and connects it to the per-App controllers. BuildBoard makes the
 * physical board (cells, walls, hole, passes, kill zone, ball holder) and returns the pieces in
 * BoardParts. Build puts a GamePanel over them, attaches the reward and ball-death triggers, adds
 * the canvas, and hands cells, balls and passes to their controllers. Register ties Build to the
 * scene name. Enter and RefreshBoard fill in what the cells and passes show, so they belong after
 * Build.
 */
#include "client/board/pegfall_fight.h"

#include <string>

#include "client/app/camera_adjust.h"
#include "client/board/ball_attr.h"
#include "client/board/ball_controller.h"
#include "client/board/board_effects.h"
#include "client/board/board_hud.h"
#include "client/board/board_triggers.h"
#include "client/board/eff_canvas_panel.h"
#include "client/board/feature_scene.h"
#include "client/board/game_panel.h"
#include "client/board/game_res_pool.h"
#include "client/board/grid_attr.h"
#include "client/board/grid_controller.h"
#include "client/board/hole_attr.h"
#include "client/board/pass_controller.h"
#include "client/board/player_handle_panel.h"
#include "client/board/sound_manager.h"
#include "client/board/xmas_controller.h"
#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_service.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace pegfall_fight {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

// Cell collider: a flat stadium with room for a ball between neighbours;
// the trigger box reaches a little past it so a resting ball stays inside.
constexpr float kCellRadius = 0.05f, kCellLength = 0.22f;
constexpr Vec3 kCellTrigger{0.28f, 0.17f, 1};
constexpr float kHoleWidth = 0.3f;
constexpr const char* kCameraName = "Main Camera";

engine::PhysicsMaterial BlockMaterial() {
  engine::PhysicsMaterial m;
  m.bounciness = 0.4f;
  m.friction = 0.2f;
  return m;
}

// Returns the renderer so that callers can add corners, bevel or gradient. The orders in use, back
// to front: −1 backdrop and pass highlights, 0 pass panels, 1 walls, gap posts and the hole's rim,
// 2 blocks and the hole, 3 hit numbers, 4 hole lights, 5 balls. A new shape has to fit into this
// sequence.
engine::ShapeRenderer& Shape(GameObject& object, engine::ShapeKind kind, engine::Vec2 size, Color colour, int order) {
  auto& shape = object.AddComponent<engine::ShapeRenderer>();
  shape.SetKind(kind);
  shape.SetSize(size);
  shape.SetColor(colour);
  shape.SetSortingOrder(order);
  return shape;
}

// Row and column count from 1 and form the object's name: row 3, column 7 becomes Grid37. The
// solid collider makes balls bounce, while the larger trigger only reports contact.
GridAttr& BuildCell(GameObject& board, int row, int column, float x, float y) {
  GameObject& cell = board.CreateChild("Grid" + std::to_string(row) + std::to_string(column));
  cell.SetLocalPosition({x, y, 0});
  auto& solid = cell.AddComponent<engine::CapsuleCollider>();
  solid.direction = engine::CapsuleCollider::Direction::X;
  solid.radius = kCellRadius;
  solid.height = kCellLength;
  solid.material = BlockMaterial();
  auto& trigger = cell.AddComponent<engine::BoxCollider>();
  trigger.isTrigger = true;
  trigger.size = kCellTrigger;
  GameObject& picture = cell.CreateChild("Picture");
  auto& block = Shape(picture, engine::ShapeKind::RoundedBox, {0.25f, 0.12f}, Color::White(), 2);
  block.SetCornerRadius(0.055f);
  block.SetBevel(0.018f);
  block.SetGradient(0.35f);
  GameObject& life = picture.CreateChild("Life");
  // The camera looks from negative z, so −0.01 puts the number in front of its block.
  life.SetLocalPosition({0, 0, -0.01f});
  auto& lifeText = life.AddComponent<engine::TextMesh>();
  lifeText.SetFontSize(0.1f);
  lifeText.SetFace(engine::FontFace::DejaVuSansBold);
  lifeText.SetColor(Color::Hex(0x3B2A00));
  lifeText.SetSortingOrder(3);
  // Added last, when the colliders and the Picture and Life children are already in place.
  return cell.AddComponent<GridAttr>();
}

// One size serves both the collider and the picture, so a wall looks exactly as wide and tall as
// it is solid. The corner radius follows the width: 0.08 gives 0.036.
void BuildWall(GameObject& parent, const char* name, Vec3 at, Vec3 size) {
  GameObject& wall = parent.CreateChild(name);
  wall.SetTag("Wall");
  wall.SetLocalPosition(at);
  auto& box = wall.AddComponent<engine::BoxCollider>();
  box.size = size;
  box.material.bounciness = 0.5f;
  box.material.friction = 0.1f;
  auto& shape = Shape(wall, engine::ShapeKind::RoundedBox, {size.x, size.y}, Color::Hex(0x3A4170), 1);
  shape.SetCornerRadius(size.x * 0.45f);
  shape.SetBevel(0.015f);
}

HoleAttr& BuildHole(GameObject& parent) {
  GameObject& hole = parent.CreateChild("SlotHole");
  // Set before HoleAttr is added, because its Awake takes the height of both ends of the slide
  // from this position.
  hole.SetLocalPosition({0, kHoleY, 0});
  auto& sensor = hole.AddComponent<engine::BoxCollider>();
  sensor.isTrigger = true;
  // At either end of its slide (x = ±1.26) the drawn hole stays inside the
  // walls' inner faces (±1.41); its catch keeps the width it always had.
  sensor.size = {0.34f, 0.14f, 1};
  Shape(hole, engine::ShapeKind::Ellipse, {kHoleWidth, 0.16f}, Color::Hex(0x05060F), 2).SetGradient(0.6f);
  auto& rim = Shape(hole.CreateChild("Rim"), engine::ShapeKind::RoundedBox, {kHoleWidth, 0.05f}, Color::Hex(0xFFB300), 1);
  rim.Object().SetLocalPosition({0, -0.1f, 0});
  rim.SetCornerRadius(0.02f);
  auto& holeAttr = hole.AddComponent<HoleAttr>();
  auto light = [&](const char* name, float x) {
    GameObject& object = hole.CreateChild(name);
    object.SetLocalPosition({x, 0.02f, -0.01f});
    Shape(object, engine::ShapeKind::Ellipse, {0.08f, 0.08f}, Color::Hex(0xFFF59D), 4).SetHighlight(0.8f);
    // The lights have to start off: HoleAttr flashes them only when it finds both inactive.
    object.SetActive(false);
    return &object;
  };
  holeAttr.leftLight = light("LeftLight", -0.11f);
  holeAttr.rightLight = light("RightLight", 0.11f);
  GameObject& effect = hole.CreateChild("PassEffect");
  effect.AddComponent<BurstEffect>().color = Color::Hex(0xFFB300);
  holeAttr.passEff = &effect;
  return holeAttr;
}

PassController::PassView BuildPass(GameObject& parent, int id, float x, float width) {
  PassController::PassView view;
  GameObject& pass = parent.CreateChild("Pass" + std::to_string(id));
  pass.SetLocalPosition({x, kPassY, 0});
  auto& sensor = pass.AddComponent<engine::BoxCollider>();
  sensor.isTrigger = true;
  sensor.size = {width - 0.06f, 0.2f, 1};
  auto& back = Shape(pass, engine::ShapeKind::RoundedBox, {width - 0.06f, 0.34f}, Color::Hex(0x262B52), 0);
  back.SetCornerRadius(0.06f);
  back.SetBevel(0.02f);
  // A gold frame behind the panel: a see-through yellow over the dark blue
  // reads as khaki, not as light.
  GameObject& glow = pass.CreateChild("Highlight");
  // Behind the panel at 0 but still in front of the backdrop at 0.01, which has the same sorting
  // order.
  glow.SetLocalPosition({0, 0, 0.005f});
  Shape(glow, engine::ShapeKind::RoundedBox, {width - 0.02f, 0.38f}, Color::Hex(0xFFC93C), -1).SetCornerRadius(0.08f);
  // Off until RefreshSprite finds a valuable reward on this pass.
  glow.SetActive(false);
  GameObject& res = pass.CreateChild("Reward");
  res.SetLocalPosition({0, 0, -0.02f});
  GameObject& tips = pass.CreateChild("Tips");
  tips.SetLocalPosition({0, 0.3f, -0.05f});
  GameObject& particle = pass.CreateChild("Particle");
  particle.AddComponent<BurstEffect>().color = Color::Hex(0xFFE066);
  view.triggerResPos = &res;
  view.triggerEff = &glow;
  view.triggerTipsPos = &tips;
  view.triggerParticle = &particle;
  view.pass = &pass;
  return view;
}

}  // namespace

// BallController receives this function as its way of making balls. The "Ball" tag is what
// HoleAttr checks before it reacts to a collider.
GameObject& MakeBall(GameObject& holder) {
  GameObject& ball = holder.CreateChild("Ball");
  ball.SetTag("Ball");
  // Switched off before the body and collider are added, so a new ball stays out of play until it
  // is activated.
  ball.SetActive(false);
  auto& shape = Shape(ball, engine::ShapeKind::Ellipse, {kBallRadius * 2, kBallRadius * 2}, Color::Hex(0xE8ECF4), 5);
  shape.SetHighlight(0.7f);
  shape.SetGradient(0.5f);
  auto& body = ball.AddComponent<engine::Rigidbody>();
  body.isBullet = true;
  ball.AddComponent<engine::CircleCollider>().radius = kBallRadius;
  ball.AddComponent<BallAttr>();
  return ball;
}


// Besides building under `root`, this sets the gravity and the main camera, which belong to the
// App and so change for everything in it.
BoardParts BuildBoard(engine::App& app, GameObject& root) {
  app.Get<engine::PhysicsWorld>().SetGravity({0, -kGravity, 0});
  auto& camera = app.Get<engine::RenderService>().MainCamera();
  camera.position = {0, 0.35f, -5.6f};
  camera.target = {0, 0.35f, 0};
  camera.clearColor = Color::Hex(0x1B1F3A);
  // Fits the view to screens taller than 16:9 once the camera starts.
  if (!app.Scenes().Find(kCameraName)) app.CreateObject(kCameraName).AddComponent<CameraAdjust>();

  BoardParts parts;
  GameObject& board = root.CreateChild("Board");
  parts.board = &board;
  // Just behind the board's plane: further back, the perspective would shrink
  // it inside the walls.
  auto& back = Shape(board.CreateChild("Backdrop"), engine::ShapeKind::RoundedBox, {2 * kWallX + 0.1f, 5.8f},
                     Color::Hex(0x141833), -1);
  back.Object().SetLocalPosition({0, 0, 0.01f});
  back.SetCornerRadius(0.2f);
  for (int row = 1; row <= 7; ++row) {
    const int n = kRowCells[row - 1];
    for (int column = 1; column <= n; ++column) {
      // Centres each row on x = 0. With 7 cells, columns 1, 4 and 7 sit at −3, 0 and +3 gaps; with
      // 6 cells, the first sits at −2.5 gaps, so rows whose counts differ by one are shifted by
      // half a gap.
      const float x = (static_cast<float>(column) - static_cast<float>(n + 1) / 2) * kCellGap;
      const float y = kTopRowY - static_cast<float>(row - 1) * kRowGap;
      // Cells are listed from the top row down and left to right. GridController keeps this order
      // for its first-suitable choices, so changing the loops changes which cells it picks.
      parts.grids.push_back(&BuildCell(board, row, column, x, y));
    }
  }
  BuildWall(board, "LeftWall", {-kWallX, 0.1f, 0}, {0.08f, 5.4f, 1});
  BuildWall(board, "RightWall", {kWallX, 0.1f, 0}, {0.08f, 5.4f, 1});
  parts.hole = &BuildHole(board);

  const float passWidth = 2 * kWallX / PassController::kPasses;
  for (int i = 0; i < PassController::kPasses; ++i) {
    // Each pass takes a quarter of the distance between the wall centres. The centres fall at
    // −0.75, −0.25, +0.25 and +0.75 times kWallX.
    const float x = -kWallX + passWidth * (static_cast<float>(i) + 0.5f);
    parts.passes[static_cast<std::size_t>(i)] = BuildPass(board, i + 1, x, passWidth);
  }
  // The gaps between the passes; a ball there collects nothing.
  for (int i = 1; i < PassController::kPasses; ++i) {
    GameObject& gap = board.CreateChild("PassGap" + std::to_string(i));
    // The three inner borders lie at −0.5, 0 and +0.5 times kWallX. The sensor is 0.06 wide,
    // exactly what the two neighbouring pass sensors leave free.
    gap.SetLocalPosition({-kWallX + passWidth * static_cast<float>(i), kPassY, 0});
    auto& sensor = gap.AddComponent<engine::BoxCollider>();
    sensor.isTrigger = true;
    sensor.size = {0.06f, 0.2f, 1};
    gap.AddComponent<PassTrigger>(i);
    Shape(gap, engine::ShapeKind::RoundedBox, {0.03f, 0.3f}, Color::Hex(0x3A4170), 1);
  }
  GameObject& kill = board.CreateChild("KillZone");
  kill.SetLocalPosition({0, kKillY, 0});
  auto& killSensor = kill.AddComponent<engine::BoxCollider>();
  killSensor.isTrigger = true;
  // Half a unit wider than the wall centres on each side, so a ball that gets past the wall line
  // is still caught on its way down.
  killSensor.size = {2 * kWallX + 1, 0.4f, 1};
  // Handed back without a trigger component, like the passes; Build decides what happens to a ball
  // that arrives here.
  parts.killZone = &kill;

  GameObject& holder = root.CreateChild("BallHolder");
  // An inactive object without picture, body or collider: in this function it only marks the drop
  // position. The balls themselves come from MakeBall.
  GameObject& original = holder.CreateChild("OriginalBall");
  original.SetLocalPosition({0, kDropY, 0});
  original.SetActive(false);
  parts.ballHolder = &holder;
  parts.originalBall = &original;
  return parts;
}

// Control runs from the board to the panel's fields, the canvas and the features, and last to the
// controllers, so these receive a finished scene.
GamePanel& Build(engine::App& app) {
  GameObject& root = app.CreateObject("GamePanel");
  auto& panel = root.AddComponent<GamePanel>();
  BoardParts parts = BuildBoard(app, root);
  panel.grids = parts.grids;
  panel.hole = parts.hole;
  panel.passes = parts.passes;
  // Trigger ids run from 1 to 4, as HitReward expects; it subtracts the 1 again.
  for (int i = 0; i < PassController::kPasses; ++i)
    parts.passes[static_cast<std::size_t>(i)].pass->AddComponent<RewardTrigger>(i + 1);
  parts.killZone->AddComponent<BallDieTrigger>();
  GameObject& board = *parts.board;
  GameObject& holder = *parts.ballHolder;
  GameObject& original = *parts.originalBall;
  panel.ballHolder = &holder;
  panel.originalBall = &original;

  GameObject& canvas = app.CreateObject("MainCanvas");
  canvas.AddComponent<engine::Canvas>();
  canvas.CreateChild("Hud").AddComponent<BoardHud>();
  GameObject& effects = canvas.CreateChild("EffCanvas");
  engine::RectTransform::Of(effects).FillParent();
  auto& effCanvas = effects.AddComponent<EffCanvasPanel>();
  GameObject& more = effects.CreateChild("MoreBall");
  engine::RectTransform::Of(more).SetSizeDelta({600, 120});
  auto& moreText = more.AddComponent<engine::Text>();
  moreText.SetText("⚪ More balls! ⚪");
  moreText.SetFontSize(64);
  moreText.SetColor(Color::Hex(0xFFE066));
  // The caption is decoration and must not take taps meant for what lies under it.
  moreText.SetRaycastTarget(false);
  more.SetActive(false);
  effCanvas.moreBallImg = &more;
  // Comes to (−235, 570). The position is fixed here, so moving the badge in the HUD means
  // changing it too.
  effCanvas.targetPos = {-235, 640 - 70};  // the ball badge of the HUD
  panel.effCanvas = &effCanvas;
  root.AddComponent<PlayerHandlePanel>();
  feature_scene::Build(app, panel, board, canvas);

  // The panel is passed as scheduler as well, which ties the timed cell conversions to this
  // scene's lifetime.
  GridController::Get(app).SetGrids(panel.grids, panel);
  BallController::Get(app).SetScene(holder, original, MakeBall, panel);
  // Each paid drop counts toward the next split block, due after 20, and toward the Christmas
  // feature. Both controllers are looked up at the time of the call, so the listener holds nothing
  // but the App.
  BallController::Get(app).SetPaidDropListener([&app] {
    GridController::Get(app).AddSplitProcess();
    XmasController::Get(app).CostOneBall();
  });
  PassController::Get(app).SetScene(panel.passes);
  return panel;
}

// Only stores the builder; the objects are made when the scene is loaded. The scene argument is
// unused because Build creates its objects through the App.
void Register(engine::App& app) {
  app.Scenes().Register(kSceneName, [](engine::App& a, engine::Scene&) { Build(a); });
}

void Enter(engine::App& app) {
  // Comes before the refresh, because the pass pictures are made by GameResPool.
  GameResPool::Load(app);
  RefreshBoard(app);
  SoundManager::Get(app).StartMusic();
}

// Leaves resources and music alone, so it can be called again whenever cells and passes must be
// brought back in line with the state machine.
void RefreshBoard(engine::App& app) {
  GridController::Get(app).RefreshAll();
  PassController::Get(app).RefreshAllFromServer();
}

}  // namespace pegfall_fight
