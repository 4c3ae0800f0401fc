/*
 * Builds two labelled buttons at startup and routes their clicks to game actions. The slots button
 * goes through the event center, the multi-ball button through a function set from outside. When
 * the tools are disabled, the object is deactivated before a button exists.
 */
#include "client/framework/debug_tools.h"

#include <string>

#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/app/t_logger.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

engine::Button& AddButton(engine::GameObject& parent, const char* name, std::string label, float top) {
  engine::GameObject& object = parent.CreateChild(name);
  auto& rect = engine::RectTransform::Of(object);
  rect.SetAnchors({0, 1}, {0, 1});
  rect.SetPivot({0, 1});
  rect.SetSizeDelta({200, 64});
  // The anchor is the upper edge and y points up, hence the minus. Tops of 16 and 96 with a height
  // of 64 leave a gap of 16.
  rect.SetAnchoredPosition({16, -top});
  auto& image = object.AddComponent<engine::Image>();
  image.SetColor(engine::Color::Hex(0x8E44AD));
  image.SetCornerRadius(20);

  engine::GameObject& textObject = object.CreateChild("Text");
  engine::RectTransform::Of(textObject).FillParent();
  auto& text = textObject.AddComponent<engine::Text>();
  text.SetText(std::move(label));
  text.SetFace(engine::FontFace::Comfortaa);
  text.SetFontSize(26);
  // Keeps the label from catching clicks meant for the button under it.
  text.SetRaycastTarget(false);
  return object.AddComponent<engine::Button>();
}

}  // namespace

void DebugTools::Awake() {
  if (!kEnabled) {
    Object().SetActive(false);
    return;
  }
  engine::RectTransform::Of(Object());
  // The listeners hold this reference instead of a bare pointer and test it on each click.
  auto self = engine::MakeRef(this);
  AddButton(Object(), kSlotsButtonName, "Slots", 16).OnClick().AddListener([self] {
    if (DebugTools* tools = self.Get()) tools->StartSlots();
  });
  AddButton(Object(), kMultiBallButtonName, "Multi-ball", 96).OnClick().AddListener([self] {
    if (DebugTools* tools = self.Get()) tools->StartMultiBall();
  });
}

void DebugTools::StartSlots() { EventCenter::Get(GetApp()).Dispatch(GEventId::kStartSlots); }

void DebugTools::StartMultiBall() {
  // Calling an empty std::function would throw, so an unset start only logs a warning.
  if (startMultiBall)
    startMultiBall();
  else
    TLogger::Warning("DebugTools: no multi-ball start is set");
}
