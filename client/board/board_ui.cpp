#include "client/board/board_ui.h"

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace board_ui {

engine::GameObject& Box(engine::GameObject& parent, std::string name, engine::Vec2 centre, engine::Vec2 size,
                        engine::Color colour, float corner) {
  engine::GameObject& object = parent.CreateChild(std::move(name));
  auto& rect = engine::RectTransform::Of(object);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(centre);
  auto& image = object.AddComponent<engine::Image>();
  image.SetColor(colour);
  image.SetCornerRadius(corner);
  return object;
}

engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre, float size,
                    engine::Color colour, engine::Vec2 box) {
  engine::GameObject& object = parent.CreateChild(std::move(name));
  auto& rect = engine::RectTransform::Of(object);
  rect.SetSizeDelta(box);
  rect.SetAnchoredPosition(centre);
  auto& label = object.AddComponent<engine::Text>();
  label.SetText(std::move(text));
  label.SetFontSize(size);
  label.SetWrap(true);
  label.SetColor(colour);
  label.SetRaycastTarget(false);
  return label;
}

engine::Button& MakeButton(engine::GameObject& parent, std::string name, std::string caption, engine::Vec2 centre,
                           engine::Vec2 size, engine::Color colour, std::function<void()> onClick) {
  engine::GameObject& object = Box(parent, std::move(name), centre, size, colour, size.y * 0.3f);
  Label(object, "Text", std::move(caption), {0, 0}, size.y * 0.42f, engine::Color::White(), {size.x - 10, size.y});
  auto& button = object.AddComponent<engine::Button>();
  button.OnClick().AddListener(std::move(onClick));
  return button;
}

engine::GameObject& Dialog(engine::GameObject& canvas, std::string name, engine::Vec2 cardSize, engine::Color card) {
  engine::GameObject& object = canvas.CreateChild(std::move(name));
  engine::RectTransform::Of(object).FillParent();
  object.AddComponent<engine::Image>().SetColor(engine::Color::Hex(0x000000, 0.6f));
  Box(object, "Card", {0, 0}, cardSize, card, 28);
  object.SetActive(false);
  return object;
}

}  // namespace board_ui
