/*
 * Builds the slot machine's objects and connects its components through pointers. Build makes the
 * root, fills the three-row group with BuildLadder and BuildBody, uses BuildBody again for the
 * single-row group, and then makes a canvas for tips, flying pictures and panels. The machine
 * components are added before their parts because the helpers write into their fields. The panels
 * must exist before the closing loop hands them to both machines. The tap handler is hooked up
 * last, and only if the board has one.
 */
#include "client/slots/slot_machine_scene.h"

#include <algorithm>
#include <array>
#include <string>

#include "client/board/game_panel.h"
#include "client/board/player_handle_panel.h"
#include "client/slots/ab_slot.h"
#include "client/slots/big_win_panel.h"
#include "client/slots/slot_hit_tips.h"
#include "client/slots/slot_levels.h"
#include "client/slots/slot_result_new.h"
#include "client/slots/slot_roll_new.h"
#include "client/slots/slot_winning_ani_new.h"
#include "client/slots/slots_once_more_panel.h"
#include "client/slots/slots_rule_panel.h"
#include "engine/app/app.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace slot_machine_scene {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Drawing orders: the machine stands behind the balls (5) and beside the blocks.
constexpr int kCanvasOrder = 10;
// Several parts share an order, such as the frame with the win light, or the cabinet with the
// ring; those are also given different z values.
constexpr int kFrameOrder = 0, kCabinetOrder = 1, kWindowOrder = 2, kReelOrder = 3, kCoverOrder = 4, kTipOrder = 6;

constexpr Color kCabinet = Color::Hex(0x262B52);
constexpr Color kGold = Color::Hex(0xFFC93C);
constexpr Color kWindow = Color::Hex(0xFFF6D5);
constexpr Color kLamp = Color::Hex(0xFFF59D);
constexpr Color kLine = Color::Hex(0xFF5252);

// `at` is relative to `parent`. The renderer is returned so that a caller can adjust it further or
// reach its object through Object().
engine::ShapeRenderer& Box(GameObject& parent, const std::string& name, Vec3 at, Vec2 size, Color colour, int order,
                           float corner) {
  GameObject& object = parent.CreateChild(name);
  object.SetLocalPosition(at);
  auto& shape = object.AddComponent<engine::ShapeRenderer>();
  shape.SetKind(engine::ShapeKind::RoundedBox);
  shape.SetSize(size);
  shape.SetColor(colour);
  shape.SetSortingOrder(order);
  shape.SetCornerRadius(corner);
  // A thin bevel: without one the software renderer leaves notches in the corners.
  shape.SetBevel(std::min(size.x, size.y) * 0.08f);
  return shape;
}

engine::ShapeRenderer& Lamp(GameObject& parent, const std::string& name, Vec3 at) {
  GameObject& object = parent.CreateChild(name);
  object.SetLocalPosition(at);
  auto& shape = object.AddComponent<engine::ShapeRenderer>();
  shape.SetKind(engine::ShapeKind::Ellipse);
  shape.SetSize({0.09f, 0.09f});
  shape.SetColor(kLamp);
  shape.SetHighlight(0.8f);
  shape.SetSortingOrder(kCoverOrder);
  return shape;
}

/// Start symbols of a row: a plain miss, as before the first spin.
std::array<SlotSymbol, 3> StartRow(engine::App& app) {
  // The lower bound of 1 leaves out entry 0, the fruit placeholder, which must not be shown.
  auto pick = [&app] {
    const int i = app.Rng().Range(1, slot_codes::kStripKinds);
    return slot_codes::StripSymbol(i);
  };
  // If all three match, just the third is drawn again, until it differs; the first two keep their
  // draw.
  std::array<SlotSymbol, 3> row{pick(), pick(), pick()};
  while (row[0] == row[1] && row[1] == row[2]) row[2] = pick();
  return row;
}

/// Cabinet, windows, reels, win lines and lights of a machine of `rows` rows.
void BuildBody(engine::App& app, GameObject& group, SlotMachine& machine, int rows, Vec2 cabinet) {
  // The frame is 0.06 larger than the cabinet in both directions, which leaves a gold border of
  // 0.03 on each side. The win light below adds 0.16, so it reaches 0.05 beyond the frame.
  Box(group, "Frame", {0, 0, 0.003f}, {cabinet.x + 0.06f, cabinet.y + 0.06f}, kGold, kFrameOrder, 0.12f);
  auto& body = Box(group, "Cabinet", {0, 0, 0.002f}, cabinet, kCabinet, kCabinetOrder, 0.1f);
  body.SetBevel(0.02f);
  body.SetGradient(0.35f);
  GameObject& light = Box(group, "WinLight", {0, 0, 0.004f}, {cabinet.x + 0.16f, cabinet.y + 0.16f},
                          Color::Hex(0xFFE066, 0.85f), kFrameOrder, 0.16f)
                          .Object();
  light.SetActive(false);
  machine.winLight = &light;

  // Centres the rows on the group: three rows give -0.2, so they sit at -0.2, 0 and 0.2, while a
  // single row gives 0.
  const float bottom = -kSymbolGap * static_cast<float>(rows - 1) / 2;
  // Three rows are drawn whatever `rows` is; the single-row machine uses the first and ignores the
  // rest.
  std::array<std::array<SlotSymbol, 3>, 3> start{StartRow(app), StartRow(app), StartRow(app)};  // [row][reel]
  for (int reel = 0; reel < 3; ++reel) {
    const float x = kReelGap * static_cast<float>(reel - 1);
    // The window is as tall as its rows plus 0.02: 0.62 for three rows, 0.22 for one.
    Box(group, "Window" + std::to_string(reel + 1), {x, 0, 0.001f},
        {0.44f, kSymbolGap * static_cast<float>(rows) + 0.02f}, kWindow, kWindowOrder, 0.04f);
    GameObject& object = group.CreateChild("Reel" + std::to_string(reel + 1));
    object.SetLocalPosition({x, bottom, 0});
    auto& roll = object.AddComponent<Slot_Roll_new>();
    roll.SetSortingOrder(kReelOrder);
    roll.rows = rows;
    // `line` counts from 1, while slot_Rolls below is indexed from 0.
    roll.line = reel + 1;
    roll.items_distance = kSymbolGap;
    roll.windowWidth = 0.44f;
    // Gives 18, 21 and 24 items for reels 1 to 3, alongside speeds of 1.2, 1.55 and 1.9.
    roll.items_count = 18 + 3 * reel;
    // Reel 3 stops last: the judgement waits only for it.
    roll.speed = 1.2f + 0.35f * static_cast<float>(reel);
    std::array<SlotSymbol, 3> mine{};
    // Takes this reel's column out of the row-by-row table. Entries past `rows` keep the default
    // symbol.
    for (int row = 0; row < rows; ++row) mine[static_cast<std::size_t>(row)] = start[static_cast<std::size_t>(row)][static_cast<std::size_t>(reel)];
    roll.Build(mine);
    machine.slot_Rolls[static_cast<std::size_t>(reel)] = &roll;
  }
  for (int row = 1; row <= rows; ++row) {
    GameObject& line = Box(group, "WinLine" + std::to_string(row),
                           {0, bottom + kSymbolGap * static_cast<float>(row - 1), -0.002f}, {1.56f, 0.03f}, kLine,
                           kCoverOrder, 0.015f)
                           .Object();
    line.SetActive(false);
    // A single-row machine fills the first entry only, so code that walks this array has to reckon
    // with the others not being set here.
    machine.winningEffects[static_cast<std::size_t>(row - 1)] = &line;
  }
  GameObject& rolling = group.CreateChild("Rolling");
  rolling.SetLocalPosition({0, cabinet.y / 2 - 0.05f, -0.002f});
  // Seven dots, 0.2 apart, run from -0.6 to 0.6. They hang under one object, so one switch turns
  // them all on or off.
  for (int i = 0; i < 7; ++i) Lamp(rolling, "Dot" + std::to_string(i), {0.2f * static_cast<float>(i - 3), 0, 0});
  rolling.SetActive(false);
  machine.rollingEffect = &rolling;
  // The click area includes kMachineY because the root is raised by that much, so it is not
  // relative to the group. For the three-row machine it runs from 2.02 to 2.86 in height.
  machine.clickMin = {-cabinet.x / 2, kMachineY - cabinet.y / 2};
  machine.clickMax = {cabinet.x / 2, kMachineY + cabinet.y / 2};
}

/// The ladder's ring, row lamps and covers, timer bar and level-up picture.
void BuildLadder(GameObject& group, Slot_Result_new& machine) {
  auto& ring = Box(group, "Ring", {0, 0, 0.0015f}, {1.6f, 0.7f}, Color::Hex(0x3D8BFF), kCabinetOrder, 0.08f);
  machine.Slot_Ring = &ring;
  auto& levels = group.AddComponent<Slot_Levels>();
  const float x = -0.95f;
  // No pointer to this lamp is kept: row 1 is in play at every level, so Slot_Levels has nothing
  // to switch for it.
  Lamp(group, "Lamp1", {x, -kSymbolGap, -0.002f});
  levels.Left_Lv2 = &Lamp(group, "Left_Lv2", {x, 0, -0.002f}).Object();
  levels.Left_Lv3 = &Lamp(group, "Left_Lv3", {x, kSymbolGap, -0.002f}).Object();
  // Covers over the rows not in play: the board's background, half seen through.
  levels.Mask_Lv2 = &Box(group, "Mask_Lv2", {0, 0, -0.003f}, {1.5f, kSymbolGap - 0.01f}, Color::Hex(0x141833, 0.78f),
                         kCoverOrder, 0.02f)
                         .Object();
  levels.Mask_Lv3 = &Box(group, "Mask_Lv3", {0, kSymbolGap, -0.003f}, {1.5f, kSymbolGap - 0.01f},
                         Color::Hex(0x141833, 0.78f), kCoverOrder, 0.02f)
                         .Object();
  machine.levels = &levels;

  // The bar grows from its foot: the pivot object is what scales.
  GameObject& bar = group.CreateChild("ScrollProgress");
  bar.SetLocalPosition({0.95f, -0.3f, -0.002f});
  // A height of 0 keeps the bar empty until something sets its scale.
  bar.SetLocalScale({1, 0, 1});
  // The fill is 0.4 tall and centred 0.2 above the pivot, which puts its foot exactly on the
  // pivot. At the ladder's full scale of 1.5 it is 0.6 tall and reaches from -0.3 to 0.3; moving
  // the fill alone would make it slide as it shrinks.
  Box(bar, "Fill", {0, 0.2f, 0}, {0.07f, 0.4f}, kGold, kCoverOrder, 0.03f);
  machine.scroll_progress = &bar;

  GameObject& tip = group.CreateChild("LevelUp");
  tip.SetLocalPosition({0, 0, -0.01f});
  auto& text = tip.AddComponent<engine::TextMesh>();
  text.SetText("LEVEL UP!");
  text.SetFontSize(0.2f);
  text.SetFace(engine::FontFace::DejaVuSansBold);
  text.SetColor(Color::Hex(0xFF5FA2));
  text.SetSortingOrder(kTipOrder);
  tip.SetActive(false);
  machine.Slot_Level_UP_tip = &tip;
}

GameObject& FullScreen(GameObject& canvas, const char* name) {
  GameObject& object = canvas.CreateChild(name);
  engine::RectTransform::Of(object).FillParent();
  return object;
}

}  // namespace

SlotScene Build(engine::App& app, GamePanel& panel) {
  SlotScene scene;
  GameObject& root = panel.Object().CreateChild("Slot");
  root.SetTag("Slot");
  // Everything below is placed relative to this point, so moving the machine means changing
  // kMachineY, which also shifts the click areas.
  root.SetLocalPosition({0, kMachineY, 0});
  scene.root = &root;

  GameObject& groupB = root.CreateChild("Group_B");
  auto& machine = groupB.AddComponent<Slot_Result_new>();
  BuildLadder(groupB, machine);
  BuildBody(app, groupB, machine, 3, {kCabinetWidth, kCabinetHeight});
  GameObject& groupA = root.CreateChild("Group_A");
  auto& legacy = groupA.AddComponent<Slot_Result>();
  // The single-row machine has a smaller cabinet and gets no ring, row lamps or timer bar, since
  // BuildLadder is not called for it.
  BuildBody(app, groupA, legacy, 1, {1.8f, 0.42f});
  // Both groups are left switched off, so neither machine shows until one is activated.
  groupA.SetActive(false);
  groupB.SetActive(false);
  // Sits at the lower edge of the three-row cabinet. As a child of the root and not of a group, it
  // does not depend on which group is active; the flying pictures get it as their start.
  GameObject& anchor = root.CreateChild("HitTipAnchor");
  anchor.SetLocalPosition({0, -kCabinetHeight / 2, 0});

  auto& ab = root.AddComponent<AB_Slot>();
  ab.Group_A = &groupA;
  ab.Group_B = &groupB;
  ab.legacyMachine = &legacy;
  ab.newMachine = &machine;
  scene.ab = &ab;
  scene.machine = &machine;
  scene.legacy = &legacy;

  // A canvas of its own, over the board's HUD: the banner and the panels cover it.
  GameObject& canvas = app.CreateObject("SlotCanvas");
  canvas.AddComponent<engine::Canvas>().SetSortOrder(kCanvasOrder);
  GameObject& tips = FullScreen(canvas, "SlotHitTips");
  scene.hitTips = &tips.AddComponent<SlotHitTips>();
  scene.hitTips->hitTipsPos = {0, 300};
  scene.hitTips->hitTipsPos2 = {Vec2{-125, 300}, Vec2{125, 300}};
  scene.hitTips->hitTipsPos3 = {Vec2{-230, 300}, Vec2{0, 300}, Vec2{230, 300}};

  GameObject& fly = FullScreen(canvas, "SlotWinFly");
  auto& ani = fly.AddComponent<Slot_WinningAni_new>();
  for (int i = 0; i < 3; ++i) {
    GameObject& picture = fly.CreateChild("Winning_Image" + std::to_string(i + 1));
    auto& rect = engine::RectTransform::Of(picture);
    // Anchored to the centre, so positions are offsets from the middle of the canvas, like the
    // final positions below.
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetSizeDelta({110, 110});
    auto& text = picture.AddComponent<engine::Text>();
    text.SetFontSize(84);
    // A picture in flight must not catch taps meant for what lies under it.
    text.SetRaycastTarget(false);
    ani.winning_Images[static_cast<std::size_t>(i)] = &picture;
  }
  ani.startAnchor = &anchor;
  // The HUD's ball and money badges; fruits go to the fruit door at the foot of the screen.
  ani.Ball_Final_Pos = {-235, 570};
  ani.Money_Final_Pos = {235, 570};
  ani.Fruit_Final_Pos = {-300, -590};
  scene.winningAni = &ani;

  scene.bigWin = &BigWinPanel::Build(canvas);
  scene.onceMore = &SlotsOnceMorePanel::Build(canvas);
  scene.rules = &SlotsRulePanel::Build(canvas);

  // Both machines share one set of tips, pictures and panels. The casts are needed because the
  // list must hold a single pointer type.
  for (SlotMachine* m : {static_cast<SlotMachine*>(&machine), static_cast<SlotMachine*>(&legacy)}) {
    m->Hole = panel.hole;
    m->hitTips = scene.hitTips;
    m->winningAni = &ani;
    m->bigWin = scene.bigWin;
    m->onceMorePanel = scene.onceMore;
    m->rulePanel = scene.rules;
  }
  // Only the three-row machine is given this object; the loop above has already handed the panel
  // itself to both.
  machine.AdPanel = &scene.onceMore->Object();
  // A press on the machine is the rules button, not a drop.
  if (auto* handler = panel.Object().GetComponent<PlayerHandlePanel>())
    handler->slotButtonDown = [&app] { return AB_Slot::ButtonDown(app); };
  return scene;
}

}  // namespace slot_machine_scene
