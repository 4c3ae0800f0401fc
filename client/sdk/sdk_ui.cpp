#include "client/sdk/sdk_ui.h"

#include "client/i18n/local_tool.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace sdk_ui {

namespace {

engine::RectTransform& Centred(engine::GameObject& object, engine::Vec2 centre, engine::Vec2 size) {
  auto& rect = engine::RectTransform::Of(object);
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(centre);
  return rect;
}

}  // namespace

engine::GameObject& Box(engine::GameObject& parent, std::string name, engine::Vec2 centre, engine::Vec2 size,
                        engine::Color color, float corner) {
  engine::GameObject& object = parent.CreateChild(std::move(name));
  Centred(object, centre, size);
  auto& image = object.AddComponent<engine::Image>();
  image.SetColor(color);
  image.SetCornerRadius(corner);
  return object;
}

engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre, float size,
                    engine::Vec2 box, engine::Color color) {
  engine::GameObject& object = parent.CreateChild(std::move(name));
  Centred(object, centre, box);
  auto& label = object.AddComponent<engine::Text>();
  label.SetText(std::move(text));
  label.SetFontSize(size);
  label.SetWrap(true);
  label.SetColor(color);
  label.SetRaycastTarget(false);
  return label;
}

engine::Text& KeyLabel(engine::GameObject& parent, std::string name, std::string key, engine::Vec2 centre, float size,
                       engine::Vec2 box, engine::Color color) {
  engine::Text& label = Label(parent, std::move(name), "", centre, size, box, color);
  LocalTool::ForText(label, std::move(key));
  return label;
}

engine::Button& ButtonBox(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre,
                          engine::Vec2 size, engine::Color color) {
  engine::GameObject& object = Box(parent, std::move(name), centre, size, color, 20);
  Label(object, "Text", std::move(text), {0, 0}, 32, {size.x - 20, size.y - 10}, engine::Color::White());
  return object.AddComponent<engine::Button>();
}

engine::Button& KeyButtonBox(engine::GameObject& parent, std::string name, std::string key, engine::Vec2 centre,
                             engine::Vec2 size, engine::Color color) {
  engine::Button& button = ButtonBox(parent, std::move(name), "", centre, size, color);
  LocalTool::ForText(*button.Object().FindChild("Text")->GetComponent<engine::Text>(), std::move(key));
  return button;
}

engine::GameObject& Backdrop(engine::GameObject& parent, std::string name, float alpha) {
  engine::GameObject& object = parent.CreateChild(std::move(name));
  engine::RectTransform::Of(object).FillParent();
  object.AddComponent<engine::Image>().SetColor(engine::Color::Hex(0x000000, alpha));
  return object;
}

}  // namespace sdk_ui
