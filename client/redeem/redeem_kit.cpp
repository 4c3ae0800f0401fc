#include "client/redeem/redeem_kit.h"

#include "client/framework/panel_kit.h"
#include "client/framework/panel_mgr.h"
#include "client/i18n/local_tool.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace redeem_kit {

engine::GameObject& Box(engine::GameObject& parent, std::string name, engine::Vec2 centre, engine::Vec2 size,
                        engine::Color color, float corner) {
  return panel_kit::Box(parent, std::move(name), centre, size, color, corner, /*takesTaps=*/true);
}

engine::GameObject& Screen(engine::GameObject& canvas, const char* name, engine::Vec2 cardSize) {
  engine::GameObject& object = panel_kit::Backdrop(canvas, name, engine::Color::Hex(0x000000, 0.6f));
  Box(object, "Card", {0, 0}, cardSize, engine::Color::White(), 24);
  object.SetActive(false);
  return object;
}

engine::GameObject& CardOf(engine::GameObject& screen) { return *screen.FindChild("Card"); }

engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre,
                    float fontSize, engine::Vec2 size, engine::Color color) {
  return panel_kit::Label(parent, std::move(name), std::move(text), centre, fontSize, size, color, /*wrap=*/true);
}

engine::Text& KeyLabel(engine::GameObject& parent, std::string name, std::string key, engine::Vec2 centre,
                       float fontSize, engine::Vec2 size, engine::Color color) {
  engine::Text& label = Label(parent, std::move(name), "", centre, fontSize, size, color);
  LocalTool::ForText(label, std::move(key));
  return label;
}

engine::Button& Button(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre,
                       engine::Vec2 size, engine::Color color, std::function<void()> onClick) {
  engine::GameObject& object = Box(parent, std::move(name), centre, size, color, 18);
  Label(object, "Text", std::move(text), {0, 0}, 30, {size.x - 16, size.y - 8}, engine::Color::White());
  auto& button = object.AddComponent<engine::Button>();
  button.OnClick().AddListener(std::move(onClick));
  return button;
}

engine::Button& KeyButton(engine::GameObject& parent, std::string name, std::string key, engine::Vec2 centre,
                          engine::Vec2 size, engine::Color color, std::function<void()> onClick) {
  engine::Button& button = Button(parent, std::move(name), "", centre, size, color, std::move(onClick));
  LocalTool::ForText(ButtonText(button), std::move(key));
  return button;
}

engine::Text& ButtonText(engine::Button& button) { return panel_kit::ButtonText(button); }

engine::InputField& Field(engine::GameObject& parent, std::string name, std::string placeholder, engine::Vec2 centre,
                          engine::Vec2 size, engine::InputField::ContentType type) {
  engine::GameObject& object = Box(parent, std::move(name), centre, size, engine::Color::Hex(0xEEF2F7), 12);
  engine::Text& hint = Label(object, "Placeholder", std::move(placeholder), {0, 0}, 26, {size.x - 24, size.y}, kGrey);
  engine::Text& text = Label(object, "Text", "", {0, 0}, 28, {size.x - 24, size.y});
  auto& field = object.AddComponent<engine::InputField>();
  field.SetTextComponent(&text);
  field.SetPlaceholder(&hint);
  field.SetContentType(type);
  return field;
}

engine::InputField& KeyField(engine::GameObject& parent, std::string name, std::string placeholderKey,
                             engine::Vec2 centre, engine::Vec2 size, engine::InputField::ContentType type) {
  engine::InputField& field = Field(parent, std::move(name), "", centre, size, type);
  LocalTool::ForText(PlaceholderOf(field), std::move(placeholderKey));
  return field;
}

engine::Text& PlaceholderOf(engine::InputField& field) {
  return *field.Object().FindChild("Placeholder")->GetComponent<engine::Text>();
}

void CloseButton(engine::GameObject& card, engine::Vec2 cardSize, PanelBase& panel) {
  auto self = engine::MakeRef(&panel);
  Button(card, "BtnClose", "X", {cardSize.x / 2 - 45, cardSize.y / 2 - 45}, {70, 70}, kGrey, [self] {
    if (PanelBase* p = self.Get()) PanelMgr::HidePanel(*p);
  });
}

}  // namespace redeem_kit
