/*
 * Builds the SDK screens' widgets on top of panel_kit, fixing the choices those screens share. The
 * Key variants first make the plain widget with an empty text and then hand its label to
 * LocalTool, which fills it from the language table.
 */
#include "client/sdk/sdk_ui.h"

#include "client/framework/panel_kit.h"
#include "client/i18n/local_tool.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace sdk_ui {

// Boxes take taps themselves, which also lets ButtonBox use one as the button's surface.
engine::GameObject& Box(engine::GameObject& parent, std::string name, engine::Vec2 centre, engine::Vec2 size,
                        engine::Color color, float corner) {
  return panel_kit::Box(parent, std::move(name), centre, size, color, corner, /*takesTaps=*/true);
}

engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre, float size,
                    engine::Vec2 box, engine::Color color) {
  return panel_kit::Label(parent, std::move(name), std::move(text), centre, size, box, color, /*wrap=*/true);
}

engine::Text& KeyLabel(engine::GameObject& parent, std::string name, std::string key, engine::Vec2 centre, float size,
                       engine::Vec2 box, engine::Color color) {
  engine::Text& label = Label(parent, std::move(name), "", centre, size, box, color);
  LocalTool::ForText(label, std::move(key));
  return label;
}

engine::Button& ButtonBox(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre,
                          engine::Vec2 size, engine::Color color) {
  // The corner is fixed at 20. The label is 20 units narrower and 10 lower than the box, so a
  // 200×80 button has a 180×70 text area.
  engine::GameObject& object = Box(parent, std::move(name), centre, size, color, 20);
  Label(object, "Text", std::move(text), {0, 0}, 32, {size.x - 20, size.y - 10}, engine::Color::White());
  return object.AddComponent<engine::Button>();
}

engine::Button& KeyButtonBox(engine::GameObject& parent, std::string name, std::string key, engine::Vec2 centre,
                             engine::Vec2 size, engine::Color color) {
  engine::Button& button = ButtonBox(parent, std::move(name), "", centre, size, color);
  // Finds the label by the child name "Text" that ButtonBox gives it. The result is not checked
  // for null, so both names must change together.
  LocalTool::ForText(*button.Object().FindChild("Text")->GetComponent<engine::Text>(), std::move(key));
  return button;
}

engine::GameObject& Backdrop(engine::GameObject& parent, std::string name, float alpha) {
  return panel_kit::Backdrop(parent, std::move(name), engine::Color::Hex(0x000000, alpha));
}

}  // namespace sdk_ui
