/*
 * Lays out the goal panel once with empty texts and fills it anew for each stage. Show takes the
 * stage and the goal colour, sets the texts and the block's colour, and opens the panel last, so
 * it never appears with the previous stage's goal.
 */
#include "client/single/panels/m_goal_panel.h"

#include "client/framework/panel_mgr.h"
#include "client/i18n/language_manager.h"
#include "client/single/m_pictures.h"
#include "client/single/stage_manager.h"
#include "client/ui/ui_kit.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

MGoalPanel& MGoalPanel::Build(engine::GameObject& canvas) {
  ui_kit::Frame frame = ui_kit::PanelFrame(canvas, "MGoalPanel", "string_m_goal_title", {600, 640});
  MGoalPanel& panel = frame.root.AddComponent<MGoalPanel>();
  engine::GameObject& card = frame.card;
  panel.stageLabel = &ui_kit::Label(card, "Stage", "", {0, 150}, {520, 70}, 52, ui_kit::kSecondary);
  panel.goalPicture = &ui_kit::Box(card, "Goal", {-70, 20}, {120, 120}, ui_kit::kGrey, 26);
  // The picture is decoration and takes no taps itself.
  panel.goalPicture->SetRaycastTarget(false);
  panel.countLabel = &ui_kit::Label(card, "Count", "", {80, 20}, {160, 80}, 56);
  panel.goalLabel = &ui_kit::Label(card, "Line", "", {0, -120}, {520, 100}, 34);
  panel.goalLabel->SetWrap(true);
  ui_kit::KeyLabel(card, "Hint", "string_m_tap_start", {0, -250}, {520, 44}, 26, ui_kit::kMutedInk);
  return panel;
}

std::string MGoalPanel::GoalKey(MGridShape goal) {
  static constexpr std::string_view kKeys[] = {"string_m_goal_blue", "string_m_goal_green", "string_m_goal_purple",
                                               "string_m_goal_red", "string_m_goal_yellow"};
  // The keys stand in the order of MGridShape's colours, which count from 1: blue is index 0,
  // yellow index 4. A new or moved colour needs the same change here. The IsColour test keeps a
  // stone or an empty cell from indexing outside the table.
  return IsColour(goal) ? std::string(kKeys[static_cast<int>(goal) - 1]) : std::string();
}

void MGoalPanel::Show(int stage, MGridShape goal) {
  engine::App& app = GetApp();
  const std::string blocks = std::to_string(StageManager::kGoalBlocks);
  stageLabel->SetText(LanguageManager::TextWith(app, "string_m_stage", std::to_string(stage)));
  goalPicture->SetColor(MPictures::GridColour(goal));
  countLabel->SetText("X" + blocks);
  goalLabel->SetText(LanguageManager::TextWith(app, GoalKey(goal), blocks));
  PanelMgr::OpenPanel(*this);
}
