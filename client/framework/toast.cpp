/*
 * Shows a text bubble and lets a real-time tween sequence deactivate it again. The handle of that
 * sequence is the one piece of state between calls: each new message kills the old countdown
 * before starting its own. Build makes the objects ShowMessage relies on, a bubble with this
 * component and a text child under the shared name.
 */
#include "client/framework/toast.h"

#include <stdexcept>

#include "client/app/t_logger.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

void Toast::ShowMessage(std::string text, double seconds) {
  // Written as a negated test so that NaN is rejected too; `seconds < 0` would let it through.
  if (!(seconds >= 0)) throw std::invalid_argument("Toast::ShowMessage: seconds must be 0 or more");
  Object().SetActive(true);
  engine::GameObject* child = Object().FindChild(kTextName);
  // A missing child or Text component costs only the wording: the bubble still appears and hides
  // on time.
  if (auto* label = child ? child->GetComponent<engine::Text>() : nullptr)
    label->SetText(std::move(text));
  else
    TLogger::Warning("toast '" + Object().Name() + "' has no text child \"" + kTextName + "\": " + text);

  // The countdown of a message still on show would hide this one early.
  mHide.Kill();
  mHide = GetApp()
              .Get<engine::TweenManager>()
              .CreateSequence()
              .AppendInterval(seconds)
              .AppendCallback([this] { Object().SetActive(false); })
              .SetRealTime()
              .SetTarget(this);
}

Toast& Toast::Build(engine::GameObject& parent) {
  engine::GameObject& bubble = parent.CreateChild("Toast");
  auto& rect = engine::RectTransform::Of(bubble);
  rect.SetAnchors({0.5f, 0}, {0.5f, 0});
  rect.SetSizeDelta({600, 96});
  rect.SetAnchoredPosition({0, 260});
  auto& image = bubble.AddComponent<engine::Image>();
  image.SetColor(engine::Color::Hex(0x1E2233, 0.9f));
  // Half of the 96 height, so both ends of the strip are half circles.
  image.SetCornerRadius(48);
  image.SetRaycastTarget(false);  // a message, not a control: taps go through

  engine::GameObject& textObject = bubble.CreateChild(kTextName);
  auto& textRect = engine::RectTransform::Of(textObject);
  textRect.FillParent();
  textRect.SetSizeDelta({-48, -16});
  auto& label = textObject.AddComponent<engine::Text>();
  label.SetFace(engine::FontFace::Comfortaa);
  label.SetFontSize(30);
  label.SetColor(engine::Color::White());
  label.SetWrap(true);
  label.SetRaycastTarget(false);

  bubble.SetActive(false);
  return bubble.AddComponent<Toast>();
}
