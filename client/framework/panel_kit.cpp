/*
 * Builds UI objects out of engine components for panels laid out in code. Canvas makes a root
 * object of its own, while Backdrop, Box and Label add a child to the parent they are given.
 * Button is put together from the others: a Box as its face, a Label inside that, then the click
 * listener. ButtonText later finds the label by its child name, so the name set in Button and the
 * name searched for must stay the same.
 */
#include "client/framework/panel_kit.h"

#include "engine/app/app.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace panel_kit {

engine::GameObject& Canvas(engine::App& app, const char* name, int sortOrder) {
  engine::GameObject& root = app.CreateObject(name);
  root.AddComponent<engine::Canvas>().SetSortOrder(sortOrder);
  return root;
}

engine::GameObject& Backdrop(engine::GameObject& parent, std::string name, engine::Color color) {
  engine::GameObject& object = parent.CreateChild(std::move(name));
  engine::RectTransform::Of(object).FillParent();
  object.AddComponent<engine::Image>().SetColor(color);
  return object;
}

engine::GameObject& Box(engine::GameObject& parent, std::string name, engine::Vec2 centre, engine::Vec2 size,
                        engine::Color color, float corner, bool takesTaps) {
  engine::GameObject& object = parent.CreateChild(std::move(name));
  auto& rect = engine::RectTransform::Of(object);
  // Both anchors share the parent's middle, so the size stays fixed when the parent is resized and
  // the position counts from that middle.
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(centre);
  auto& image = object.AddComponent<engine::Image>();
  image.SetColor(color);
  image.SetCornerRadius(corner);
  image.SetRaycastTarget(takesTaps);
  return object;
}

engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre, float size,
                    engine::Vec2 box, engine::Color color, bool wrap) {
  engine::GameObject& object = parent.CreateChild(std::move(name));
  auto& rect = engine::RectTransform::Of(object);
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.SetSizeDelta(box);
  rect.SetAnchoredPosition(centre);
  auto& label = object.AddComponent<engine::Text>();
  label.SetText(std::move(text));
  label.SetFontSize(size);
  label.SetWrap(wrap);
  label.SetColor(color);
  // Keeps the label out of hit testing, so a tap on the letters reaches what lies behind them.
  label.SetRaycastTarget(false);
  return label;
}

engine::Button& Button(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre,
                       engine::Vec2 size, engine::Color color, std::function<void()> onClick) {
  // Corner and font size scale with the height: a button 100 high gets a corner radius of 30 and
  // text of size 40.
  engine::GameObject& object = Box(parent, std::move(name), centre, size, color, size.y * 0.3f, /*takesTaps=*/true);
  Label(object, "Text", std::move(text), {0, 0}, size.y * 0.4f, size, engine::Color::White());
  auto& button = object.AddComponent<engine::Button>();
  button.OnClick().AddListener(std::move(onClick));
  return button;
}

engine::Text& ButtonText(engine::Button& button) {
  // Precondition: the button's object has a child "Text" that carries a Text component.
  return *button.Object().FindChild("Text")->GetComponent<engine::Text>();
}

}  // namespace panel_kit
