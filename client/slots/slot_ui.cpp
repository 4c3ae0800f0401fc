/*
 * Makes boxes, labels and buttons as child objects. Box and Label both go through Element, which
 * creates the child and places it, and then add their own component; Button puts a Label into a
 * Box and returns the box's object.
 */
#include "client/slots/slot_ui.h"

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace slot_ui {

namespace {

engine::GameObject& Element(engine::GameObject& parent, std::string name, engine::Vec2 centre, engine::Vec2 size) {
  engine::GameObject& object = parent.CreateChild(std::move(name));
  auto& rect = engine::RectTransform::Of(object);
  // Both anchors share one point, so the size delta is the element's full size and the position
  // its offset from the parent's centre.
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(centre);
  return object;
}

}  // namespace

engine::Image& Box(engine::GameObject& parent, std::string name, engine::Vec2 centre, engine::Vec2 size,
                   engine::Color colour, float corner) {
  auto& image = Element(parent, std::move(name), centre, size).AddComponent<engine::Image>();
  image.SetColor(colour);
  image.SetCornerRadius(corner);
  return image;
}

engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre, float size,
                    engine::Vec2 box, engine::Color colour) {
  auto& label = Element(parent, std::move(name), centre, box).AddComponent<engine::Text>();
  label.SetText(std::move(text));
  label.SetFontSize(size);
  label.SetWrap(true);
  label.SetColor(colour);
  // Text takes no pointer hits, so a press on a button's label reaches the box behind it.
  label.SetRaycastTarget(false);
  return label;
}

engine::GameObject& Button(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre,
                           engine::Vec2 size, engine::Color colour) {
  engine::Image& box = Box(parent, std::move(name), centre, size, colour, 20);
  // The label gets the button's full size, so a long text wraps within it.
  Label(box.Object(), "Text", std::move(text), {0, 0}, 34, size, engine::Color::White());
  box.Object().AddComponent<engine::Button>();
  return box.Object();
}

}  // namespace slot_ui
