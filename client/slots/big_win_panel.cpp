/*
 * Shows the big-win banner and hides it again after a fixed time. Awake registers the banner in a
 * service per App, so the static Show can reach it from code that holds no pointer to it. PlayAni
 * fills in the texts, starts the pop and sets the hide timer, and may be called again while the
 * banner is up.
 */
#include "client/slots/big_win_panel.h"

#include <charconv>

#include "client/app/t_logger.h"
#include "client/framework/game_tools.h"
#include "client/sdk/sdk_ui.h"
#include "engine/app/app.h"
#include "engine/app/service.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

/// The scene's banner, one per App.
struct BigWinSlot final : engine::Service {
  explicit BigWinSlot(engine::App&) {}
  engine::Ref<BigWinPanel> panel;
};

}  // namespace

void BigWinPanel::Awake() { GetApp().Get<BigWinSlot>().panel = engine::MakeRef(this); }

void BigWinPanel::OnDestroy() {
  BigWinSlot& slot = GetApp().Get<BigWinSlot>();
  // Leaves the entry alone if another banner has taken it over.
  if (slot.panel.Get() == this) slot.panel = {};
}

void BigWinPanel::Show(engine::App& app, float amount, CurrencyType currencyType) {
  BigWinPanel* panel = app.Get<BigWinSlot>().panel.Get();
  if (!panel || panel->IsDestroyed()) {
    TLogger::Warning("no big-win banner in the scene");
    return;
  }
  panel->PlayAni(amount, currencyType);
}

std::string BigWinPanel::AmountText(float amount) {
  // The shortest text that reads back as the same float: 2, 0.5, 2.5, 50.
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, amount).ptr;
  std::string text = "+";
  // The blank goes in strictly between 1 and 10: 2.5 gives "+ 2.5", while 1 gives "+1", 10 gives
  // "+10" and 0.5 gives "+0.5".
  if (amount > 1 && amount < 10) text += ' ';
  // The digits carry no closing zero, so the text is cut at the end that to_chars returned.
  return text + std::string(digits, end);
}

void BigWinPanel::PlayAni(float amount, CurrencyType currencyType) {
  if (currencyIcon) currencyIcon->SetText(currencyType == CurrencyType::Dollar ? kDollarIcon : kTokenIcon);
  if (mAmountText) mAmountText->SetText(AmountText(amount));
  engine::GameObject& self = Object();
  self.SetActive(true);
  auto& tweens = GetApp().Get<engine::TweenManager>();
  // Stops a pop still running, which would otherwise go on changing the scale along with the new
  // one.
  mPop.Kill();
  self.SetLocalScale({0.3f, 0.3f, 1});
  // OutBack runs a little past full size before settling at 1.
  mPop = tweens.Scale(self, 1.0f, 0.35).SetEase(engine::Ease::OutBack);
  // A new win while the banner shows keeps it up for the whole clip again.
  if (mHide) StopRoutine(mHide);
  // With wins at 0 and 1.5 seconds the banner goes at 3.5; the first timer, left running, would
  // have hidden it at 2.
  mHide = GameTools::DelayToInvoke(*this, [this] { Object().SetActive(false); }, kClipSeconds);
}

bool BigWinPanel::Playing() const { return Object().ActiveSelf(); }

BigWinPanel& BigWinPanel::Build(engine::GameObject& canvas) {
  engine::GameObject& back =
      sdk_ui::Box(canvas, "BigWinPanel", {0, 120}, {520, 200}, engine::Color::Hex(0x2B0F4C, 0.94f), 40);
  // The banner lies over the board, so it lets taps through.
  back.GetComponent<engine::Image>()->SetRaycastTarget(false);
  sdk_ui::Label(back, "Title", "BIG WIN", {0, 55}, 52, {500, 70}, engine::Color::Hex(0xFFC93C));
  auto& panel = back.AddComponent<BigWinPanel>();
  panel.currencyIcon = &sdk_ui::Label(back, "Icon", kDollarIcon, {-150, -35}, 70, {110, 100},
                                       engine::Color::White());
  panel.mAmountText =
      &sdk_ui::Label(back, "Amount", "+", {40, -35}, 64, {300, 90}, engine::Color::Hex(0x69F0AE));
  // Hidden last, once the component and its labels are in place; PlayAni switches it on.
  back.SetActive(false);
  return panel;
}
