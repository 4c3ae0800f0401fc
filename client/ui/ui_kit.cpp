/*
 * Builds panels out of nested helpers: Element makes a centred rect, Box and Label put an image or
 * a text on it, and the buttons and the panel frame combine those. Positions count from the
 * parent's centre with positive y upwards. The references returned point to objects that live in
 * the parent's tree, so callers do not own them.
 */
#include "client/ui/ui_kit.h"

#include "client/framework/eff_tips_anim.h"
#include "client/framework/u_click_listener.h"
#include "client/framework/u_scale.h"
#include "client/i18n/local_tool.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace ui_kit {

engine::GameObject& Element(engine::GameObject& parent, const std::string& name, engine::Vec2 centre,
                            engine::Vec2 size) {
  engine::GameObject& object = parent.CreateChild(name);
  auto& rect = engine::RectTransform::Of(object);
  // With both anchors on one point the size delta is the real size, which CloseButton relies on
  // when it reads the card's size back.
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(centre);
  return object;
}

engine::Image& Box(engine::GameObject& parent, const std::string& name, engine::Vec2 centre, engine::Vec2 size,
                   engine::Color color, float corner) {
  auto& image = Element(parent, name, centre, size).AddComponent<engine::Image>();
  image.SetColor(color);
  image.SetCornerRadius(corner);
  return image;
}

engine::Text& Label(engine::GameObject& parent, const std::string& name, const std::string& text,
                    engine::Vec2 centre, engine::Vec2 box, float fontSize, engine::Color color) {
  auto& label = Element(parent, name, centre, box).AddComponent<engine::Text>();
  label.SetText(text);
  label.SetFontSize(fontSize);
  label.SetColor(color);
  // Lets a tap on a button's caption reach the face below it, which carries the click listener.
  label.SetRaycastTarget(false);
  return label;
}

engine::Text& KeyLabel(engine::GameObject& parent, const std::string& name, const std::string& key,
                       engine::Vec2 centre, engine::Vec2 box, float fontSize, engine::Color color) {
  engine::Text& label = Label(parent, name, "", centre, box, fontSize, color);
  label.SetWrap(true);
  LocalTool::ForText(label, key);
  return label;
}

void OnTap(engine::GameObject& object, std::function<void()> tap) {
  // UScale is added only once, while the callback is assigned, so a second OnTap on the same
  // object replaces the first handler.
  if (!object.GetComponent<UScale>()) object.AddComponent<UScale>();
  UClickListener::Get(object).clickCallback = [tap = std::move(tap)](engine::GameObject&, int) { tap(); };
}

engine::GameObject& TextButton(engine::GameObject& parent, const std::string& name, const std::string& key,
                               engine::Vec2 centre, engine::Vec2 size, engine::Color color, float fontSize) {
  // A corner of half the height gives round ends: a 460 by 100 button gets radius 50 and a 436 by
  // 92 text box.
  engine::Image& face = Box(parent, name, centre, size, color, size.y / 2);
  KeyLabel(face.Object(), "Text", key, {0, 0}, {size.x - 24, size.y - 8}, fontSize, engine::Color::White());
  return face.Object();
}

engine::GameObject& IconButton(engine::GameObject& parent, const std::string& name, const std::string& emoji,
                               engine::Vec2 centre, float diameter, engine::Color color) {
  engine::Image& face = Box(parent, name, centre, {diameter, diameter}, color, diameter / 2);
  Label(face.Object(), "Icon", emoji, {0, 0}, {diameter, diameter}, diameter * 0.55f, engine::Color::White());
  return face.Object();
}

Frame PanelFrame(engine::GameObject& canvas, const std::string& name, const std::string& titleKey,
                 engine::Vec2 cardSize, bool masked) {
  engine::GameObject& root = canvas.CreateChild(name);
  engine::RectTransform::Of(root).FillParent();
  auto& backdrop = root.AddComponent<engine::Image>();
  // The fill starts fully transparent, but as a raycast target it still takes taps when `masked`.
  backdrop.SetColor(engine::Color::Hex(0x000000, 0));
  backdrop.SetRaycastTarget(masked);
  engine::Image& card = Box(root, "MainUI", {0, 0}, cardSize, kCard, 36);
  card.Object().AddComponent<EffTipsAnim>();
  engine::Image& band = Box(card.Object(), "TitleBand", {0, cardSize.y / 2 - 60}, {cardSize.x - 40, 90}, kCardLine, 28);
  band.SetRaycastTarget(false);
  KeyLabel(band.Object(), "Title", titleKey, {0, 0}, {cardSize.x - 180, 80}, 42);
  // Hidden last, once the frame is complete; the caller adds its content to a panel that is not
  // yet active.
  root.SetActive(false);
  return {root, card.Object()};
}

engine::GameObject& CloseButton(engine::GameObject& card, const std::string& name) {
  // For a 620 by 760 card the centre is (240, 320), level with the title band, which also sits 60
  // below the top edge.
  engine::Vec2 size = engine::RectTransform::Of(card).SizeDelta();
  return IconButton(card, name, "✖️", {size.x / 2 - 70, size.y / 2 - 60}, 72, engine::Color::Hex(0xE74C3C));
}

}  // namespace ui_kit
