/*
 * Shows small banners for the wins of a spin. Awake prepares a hidden banner for each result
 * except Null; ShowHitTipsAni filters the rows into mListed, places the matching banners by the
 * length of that list and hides them after a delay. Until Awake has run, TipOf returns null and no
 * banner appears.
 */
#include "client/slots/slot_hit_tips.h"

#include "client/board/sound_manager.h"
#include "client/framework/game_tools.h"
#include "client/sdk/sdk_ui.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

// By Result_State; Null has no tip.
constexpr std::array<const char*, kResultKinds> kTipTexts{
    "", "🍎 Fruit!", "🥝 Rare fruit!", "+5 ⚪\uFE0F", "💰 x20", "💵 x10", "7\uFE0F\u20E3 777", "🔔 20 balls",
    "⏱\uFE0F 15 balls", "+ $2"};

}  // namespace

void SlotHitTips::Awake() {
  for (int i = 1; i < kResultKinds; ++i) {
    engine::GameObject& tip = sdk_ui::Box(Object(), std::string("HitTip") + std::to_string(i), {0, 0}, {220, 64},
                                       engine::Color::Hex(0x7A1FA2, 0.92f), 30);
    // The banner takes no part in hit tests, so it does not catch taps.
    tip.GetComponent<engine::Image>()->SetRaycastTarget(false);
    sdk_ui::Label(tip, "Text", kTipTexts[static_cast<std::size_t>(i)], {0, 0}, 30, {210, 60},
                   engine::Color::Hex(0xFFF6D5));
    tip.SetActive(false);
    mTips[static_cast<std::size_t>(i)] = &tip;
  }
}

void SlotHitTips::ShowHitTipsAni(const std::array<Result_State, 3>& results, int rowsInPlay, int count) {
  mListed.clear();
  // The list is emptied before this return, so Listed() is empty after a spin without wins.
  if (count == 0) return;
  int fruits = 0;
  for (int row = 1; row <= 3; ++row) {
    const Result_State result = results[static_cast<std::size_t>(row - 1)];
    if (result == Result_State::Null) continue;
    if ((result == Result_State::NormalFruit || result == Result_State::RareFruit) && row <= rowsInPlay)
      ++fruits;
    // With NormalFruit, RareFruit and RingBell and three rows in play, the count reaches 2 at row
    // 2, so just NormalFruit is listed.
    if (fruits <= 1) mListed.push_back(result);
  }
  SoundManager::Get(GetApp()).PlaySingle("slots_reward", 1);
  for (std::size_t i = 0; i < mListed.size() && i < 3; ++i) {
    engine::GameObject* tip = TipOf(mListed[i]);
    if (!tip) continue;
    const engine::Vec2 at = mListed.size() == 1 ? hitTipsPos : mListed.size() == 2 ? hitTipsPos2[i] : hitTipsPos3[i];
    engine::RectTransform::Of(*tip).SetAnchoredPosition(at);
    tip->SetActive(true);
    GameTools::DelayToInvoke(*this, [tip] { tip->SetActive(false); }, kTipSeconds);
  }
}
