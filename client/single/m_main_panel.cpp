/*
 * Builds the top bar and stage header in code, then keeps the ball, fruit and sound texts current.
 * Build splits the widgets: the stage header's go to StageManager as plain pointers, the rest stay
 * with the panel for its Refresh methods. Ball and fruit changes arrive as events, subscribed in
 * Awake and dropped in OnDestroy. The menu and fruit buttons only run callbacks set from outside.
 */
#include "client/single/m_main_panel.h"

#include <string>

#include "client/board/board_ui.h"
#include "client/data/analytics.h"
#include "client/data/g_config.h"
#include "client/data/player_data.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/sdk/sdk_ui.h"
#include "client/single/m_game_controller.h"
#include "client/single/m_game_data.h"
#include "client/single/m_pictures.h"
#include "client/single/stage_manager.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

using engine::Color;
using engine::GameObject;

const Color kBadge = Color::Hex(0x101430, 0.85f);
const Color kGold = Color::Hex(0xFFD54F);
/// Canvas heights of the top bar and of the header rows under it.
constexpr float kBarY = 590, kScoreY = 520, kStarsY = 468, kGoalY = 520;

// Captions ignore raycasts, so a press on one reaches what lies beneath it. The text starts empty
// and is filled later.
engine::Text& Caption(GameObject& parent, const char* name, engine::Vec2 at, float size, engine::Vec2 box, Color colour) {
  engine::Text& text = sdk_ui::Label(parent, name, "", at, size, box, colour);
  text.SetRaycastTarget(false);
  return text;
}

// Finds the label by its child name "Text"; the result is null if there is no such child, so
// callers test it.
engine::Text* ButtonText(engine::Button& button) {
  GameObject* label = button.Object().FindChild("Text");
  return label ? label->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

MMainPanel& MMainPanel::Build(GameObject& canvas, StageManager& header) {
  GameObject& root = canvas.CreateChild("MMainPanel");
  auto& panel = root.AddComponent<MMainPanel>();
  // The button callbacks hold this reference instead of a bare pointer and test it at each press,
  // so a press after the panel has gone does nothing.
  auto self = engine::MakeRef(&panel);

  engine::Button& menu = board_ui::MakeButton(root, "MenuButton", "☰", {-312, kBarY}, {76, 76}, Color::Hex(0x3A4170), [self] {
    if (MMainPanel* p = self.Get()) p->OnClickMenu();
  });
  if (engine::Text* icon = ButtonText(menu)) icon->SetFace(engine::FontFace::DejaVuSansBold);  // it has "☰"
  GameObject& balls = sdk_ui::Box(root, "Balls", {-180, kBarY}, {160, 64}, kBadge, 30);
  panel.mBalls = &Caption(balls, "Count", {0, 0}, 32, {150, 60}, Color::Hex(0xE8ECF4));
  header.stageText = &Caption(root, "Stage", {0, kBarY}, 44, {260, 64}, Color::White());
  engine::Button& fruit = board_ui::MakeButton(root, "FruitButton", "", {190, kBarY}, {170, 64}, kBadge, [self] {
    if (MMainPanel* p = self.Get()) p->OnClickFruit();
  });
  panel.mFruits = ButtonText(fruit);
  if (panel.mFruits) panel.mFruits->SetColor(Color::Hex(0xFFE066));
  engine::Button& sound = board_ui::MakeButton(root, "SoundButton", "", {312, kBarY}, {76, 76}, Color::Hex(0x3A4170),
                                               [self] {
                                                 if (MMainPanel* p = self.Get()) p->OnClickSound();
                                               });
  panel.mSound = ButtonText(sound);

  header.scroeText = &Caption(root, "Score", {0, kScoreY}, 40, {300, 56}, kGold);
  for (int i = 0; i < 3; ++i) {
    // The three stars stand at x = -56, 0 and 56. Each place gets a dim star and a gold one over
    // it; only the gold one goes to the header, so hiding it uncovers the dim slot.
    const engine::Vec2 at{static_cast<float>(i - 1) * 56, kStarsY};
    Caption(root, ("StarSlot" + std::to_string(i + 1)).c_str(), at, 46, {56, 56}, Color::Hex(0x4A5080)).SetText("★");
    engine::Text& star = Caption(root, ("Star" + std::to_string(i + 1)).c_str(), at, 46, {56, 56}, kGold);
    star.SetText("★");
    header.stars[static_cast<std::size_t>(i)] = &star.Object();
  }
  // The goal (its colour and "x8") until it is met, then the next score target, in one place.
  GameObject& goal = sdk_ui::Box(root, "Goal", {-220, kGoalY}, {150, 60}, kBadge, 26);
  // Blue is only the starting colour; ShowGoal sets the stage's own.
  GameObject& picture = sdk_ui::Box(goal, "Picture", {-38, 0}, {40, 40}, MPictures::GridColour(MGridShape::GridB), 8);
  panel.mGoalPicture = picture.GetComponent<engine::Image>();
  header.goalText = &Caption(goal, "Count", {24, 0}, 32, {80, 56}, Color::White());
  header.star1 = &goal;
  GameObject& target = sdk_ui::Box(root, "Target", {-220, kGoalY}, {150, 60}, kBadge, 26);
  header.targetText = &Caption(target, "Score", {0, 0}, 32, {140, 56}, kGold);
  header.star2 = &target;
  // Goal and Target occupy the same place, so only one of them should be active at a time, and the
  // goal comes first.
  target.SetActive(false);
  // A refresh before this point skips the texts that do not exist yet; this one fills them all.
  panel.Refresh();
  return panel;
}

void MMainPanel::Awake() {
  EventCenter& events = EventCenter::Get(GetApp());
  events.Add(GEventId::kRefreshBall, this, &MMainPanel::RefreshBall);
  events.Add(GEventId::kMRefreshFruit, this, &MMainPanel::RefreshFruit);
}

// Each Add in Awake needs its Remove here with the same event and method, or the event centre
// would keep a listener whose panel is gone.
void MMainPanel::OnDestroy() {
  EventCenter& events = EventCenter::Get(GetApp());
  events.Remove(GEventId::kRefreshBall, this, &MMainPanel::RefreshBall);
  events.Remove(GEventId::kMRefreshFruit, this, &MMainPanel::RefreshFruit);
}

// The sound switch has no event here, so a change made elsewhere shows only at the next Refresh,
// such as this one.
void MMainPanel::OnEnable() { Refresh(); }

void MMainPanel::Refresh() {
  RefreshBall();
  RefreshFruit();
  RefreshSound();
}

// Without a running game the display shows a full stage's supply.
void MMainPanel::RefreshBall() {
  const MGameController* game = MGameController::Instance(GetApp());
  if (mBalls) mBalls->SetText("⚪ " + std::to_string(game ? game->currentBall() : MGameController::kStageBalls));
}

// The number counts kinds, not pieces: four of one fruit and one of another show as 2.
void MMainPanel::RefreshFruit() {
  if (mFruits)
    mFruits->SetText("🍎 " + std::to_string(MGameData::GetFruitCollect(GetApp())) + "/" +
                     std::to_string(GConfig::kTotalFruit));
}

void MMainPanel::RefreshSound() {
  if (mSound) mSound->SetText(PlayerData::Account(GetApp()).audio ? "🔊" : "🔇");
}

// Only the colour changes here; the count beside it belongs to the header.
void MMainPanel::ShowGoal(MGridShape goal) {
  if (mGoalPicture) mGoalPicture->SetColor(MPictures::GridColour(goal));
}

void MMainPanel::OnClickSound() {
  engine::App& app = GetApp();
  // The flag is flipped in the account itself, then saved, and the icon is redrawn from the stored
  // value.
  PlayerData::Account(app).audio = !PlayerData::Account(app).audio;
  PlayerData::Save(app);
  RefreshSound();
}

void MMainPanel::OnClickMenu() {
  if (openMenu) openMenu();
}

void MMainPanel::OnClickFruit() {
  // The click is reported even when no callback is set.
  Analytics::EventTrigger(GetApp(), "Fruit_click_open");
  if (openFruits) openFruits();
}
