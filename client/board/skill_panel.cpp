/*
 * Shows one skill and trades it for a rewarded video. Build creates the dialog once with empty
 * labels, and InitSkillInfo fills them for each offer. A tap on the video button asks AdManager
 * for the video, whose closing comes back to OnVideoClosed; only a completed one hides the panel
 * and calls onEarned.
 */
#include "client/board/skill_panel.h"

#include "client/board/board_ui.h"
#include "client/sdk/sdk_ui.h"
#include "client/board/game_res_pool.h"
#include "client/data/analytics.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/panel_mgr.h"
#include "client/sdk/ad_manager.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"

void SkillPanel::InitSkillInfo(const SkillObject& skill) {
  mTitle->SetText(skill.skillTitle);
  mDesc->SetText(skill.skillDesc);
  mIcon->SetText(GameResPool::SkillIcon(skill.type));
}

void SkillPanel::OnClickVideo() {
  engine::App& app = GetApp();
  Analytics::EventTrigger(app, mEventPrefix + "Skill_click_AD");
  AdManager& ads = AdManager::Get(app);
  // Counts only taps that find a video ready. The request below goes out either way and carries
  // the event name for the case without one.
  if (ads.RewardVideoReady()) Analytics::EventTrigger(app, mEventPrefix + "Skill_AD_watch");
  ads.ShowRewardVideo(mAdType, EventCallback<>(this, &SkillPanel::OnVideoClosed), mEventPrefix + "Ad_not_ready");
}

void SkillPanel::OnVideoClosed() {
  engine::App& app = GetApp();
  // A video broken off leaves the panel open, so the player can try again for the same skill.
  if (!AdManager::Get(app).isComplete()) {
    Analytics::EventTrigger(app, mEventPrefix + "Skill_AD_fail");
    GameTools::ShowTips(app, kNotCompleteToast);
    return;
  }
  // Hidden before the callback runs, so onEarned starts with the panel already out of the way.
  PanelMgr::HidePanel(*this);
  if (onEarned) onEarned();
}

void SkillPanel::OnClickClose() {
  Analytics::EventTrigger(GetApp(), mEventPrefix + "Skill_click_close");
  PanelMgr::HidePanel(*this);
}

SkillPanel& SkillPanel::Build(engine::GameObject& canvas) {
  const engine::Vec2 size{580, 640};
  engine::GameObject& object = board_ui::Dialog(canvas, "SkillPanel", size, engine::Color::Hex(0x262B52));
  engine::GameObject& card = *object.FindChild("Card");
  auto& panel = object.AddComponent<SkillPanel>();
  // The buttons hold a Ref instead of the panel itself, so a tap after the panel has gone does
  // nothing.
  auto self = engine::MakeRef(&panel);
  panel.mTitle = &sdk_ui::Label(card, "Title", "", {0, 240}, 42, {560, 80}, engine::Color::Hex(0xFFE066));
  panel.mIcon = &sdk_ui::Label(card, "Icon", "", {0, 110}, 110, {200, 150}, engine::Color::White());
  panel.mDesc = &sdk_ui::Label(card, "Desc", "", {0, -40}, 30, {500, 130}, engine::Color::White());
  board_ui::MakeButton(card, "VideoButton", "▶ Watch a video", {0, -210}, {380, 96}, engine::Color::Hex(0x27AE60), [self] {
    if (SkillPanel* p = self.Get()) p->OnClickVideo();
  });
  // The centre lies 44 in from the right and top edges, at (246, 276), which leaves a margin of 12
  // around the 64-wide button.
  board_ui::MakeButton(card, "CloseButton", "×", {size.x / 2 - 44, size.y / 2 - 44}, {64, 64},
                       engine::Color::Hex(0x3A4170), [self] {
                         if (SkillPanel* p = self.Get()) p->OnClickClose();
                       });
  return panel;
}
