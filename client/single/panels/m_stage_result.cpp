/*
 * Builds and fills the two result panels, which share one card layout. Build makes the common
 * part, and BuildSuccess or BuildFail adds its own widgets in the middle, leaving the other
 * outcome's pointers null. ShowSuccess therefore needs a panel from BuildSuccess, and ShowFail one
 * from BuildFail. Both write the texts and stars first and then open the panel.
 */
#include "client/single/panels/m_stage_result.h"

#include <string>

#include "client/framework/panel_mgr.h"
#include "client/i18n/language_manager.h"
#include "client/single/m_pictures.h"
#include "client/single/stage_manager.h"
#include "client/ui/ui_kit.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

// Height of the part that differs by outcome, between the stars and the hint. The score sits
// around it, with its caption at -54 and its number at -110.
constexpr float kMiddleY = -90;

}  // namespace

MStageResult& MStageResult::Build(engine::GameObject& canvas, const char* name, const char* titleKey,
                                  const char* hintKey) {
  ui_kit::Frame frame = ui_kit::PanelFrame(canvas, name, titleKey, {600, 720});
  MStageResult& panel = frame.root.AddComponent<MStageResult>();
  engine::GameObject& card = frame.card;
  panel.stageLabel = &ui_kit::Label(card, "Stage", "", {0, 190}, {520, 64}, 46, ui_kit::kSecondary);
  for (int i = 0; i < 3; ++i) {
    // The slots stand at x -150, 0 and 150 and stay visible as empty places; what `stars` holds is
    // the star label inside each.
    engine::Image& slot = ui_kit::Box(card, "Star" + std::to_string(i + 1), {-150.0f + 150.0f * i, 60}, {120, 120},
                                      ui_kit::kCardLine, 60);
    slot.SetRaycastTarget(false);
    panel.stars[static_cast<std::size_t>(i)] = &ui_kit::Label(slot.Object(), "Earned", "⭐", {0, 0}, {100, 100}, 72).Object();
  }
  ui_kit::KeyLabel(card, "Hint", hintKey, {0, -250}, {540, 80}, 28, ui_kit::kMutedInk);
  return panel;
}

MStageResult& MStageResult::BuildSuccess(engine::GameObject& canvas) {
  MStageResult& panel = Build(canvas, "MStageSuccess", "string_m_stage_clear", "string_m_tap_next");
  // Build returns the panel but not its card, so the card is looked up by name; this relies on
  // PanelFrame giving it that name.
  engine::GameObject& card = *panel.Object().FindChild(PanelBase::kAnimatedPartName);
  ui_kit::KeyLabel(card, "ScoreCaption", "string_m_score", {0, kMiddleY + 36}, {400, 40}, 28, ui_kit::kMutedInk);
  panel.scoreLabel = &ui_kit::Label(card, "Score", "", {0, kMiddleY - 20}, {400, 64}, 50);
  return panel;
}

MStageResult& MStageResult::BuildFail(engine::GameObject& canvas) {
  MStageResult& panel = Build(canvas, "MStageFail", "string_m_stage_failed", "string_m_tap_restart");
  engine::GameObject& card = *panel.Object().FindChild(PanelBase::kAnimatedPartName);
  panel.goalPicture = &ui_kit::Box(card, "Goal", {-70, kMiddleY}, {96, 96}, ui_kit::kGrey, 22);
  panel.goalPicture->SetRaycastTarget(false);
  panel.goalLabel = &ui_kit::Label(card, "Cleared", "", {70, kMiddleY}, {160, 80}, 50);
  return panel;
}

void MStageResult::ShowStage(int stage, int earned) {
  stageLabel->SetText(LanguageManager::TextWith(GetApp(), "string_m_stage", std::to_string(stage)));
  // Sets all three each time, so stars left from an earlier stage go out. With 2 earned, indexes 0
  // and 1 are shown and 2 is hidden.
  for (std::size_t i = 0; i < stars.size(); ++i) stars[i]->SetActive(static_cast<int>(i) < earned);
}

void MStageResult::ShowSuccess(int stage, int earned, int score) {
  ShowStage(stage, earned);
  scoreLabel->SetText(std::to_string(score));
  PanelMgr::OpenPanel(*this);
}

void MStageResult::ShowFail(int stage, int goalCount, MGridShape goal) {
  // Reaching this panel means no star was earned, so all three slots are left empty.
  ShowStage(stage, 0);
  goalPicture->SetColor(MPictures::GridColour(goal));
  goalLabel->SetText(std::to_string(goalCount) + "/" + std::to_string(StageManager::kGoalBlocks));
  PanelMgr::OpenPanel(*this);
}

int MStageResult::ShownStars() const {
  int shown = 0;
  // Reads each star's own switch.
  for (engine::GameObject* star : stars) shown += star->ActiveSelf() ? 1 : 0;
  return shown;
}
