/*
 * Puts together buttons and dialogs from the sdk_ui boxes, labels and backdrop, so a panel gets
 * them in one call.
 */
#include "client/board/board_ui.h"

#include "client/sdk/sdk_ui.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace board_ui {

engine::Button& MakeButton(engine::GameObject& parent, std::string name, std::string caption, engine::Vec2 centre,
                           engine::Vec2 size, engine::Color colour, std::function<void()> onClick) {
  // Corner radius and font size follow the height: a button 100 high gets a radius of 30 and a
  // caption size of 42.
  engine::GameObject& object = sdk_ui::Box(parent, std::move(name), centre, size, colour, size.y * 0.3f);
  sdk_ui::Label(object, "Text", std::move(caption), {0, 0}, size.y * 0.42f, {size.x - 10, size.y}, engine::Color::White());
  auto& button = object.AddComponent<engine::Button>();
  button.OnClick().AddListener(std::move(onClick));
  return button;
}

engine::GameObject& Dialog(engine::GameObject& canvas, std::string name, engine::Vec2 cardSize, engine::Color card) {
  engine::GameObject& object = sdk_ui::Backdrop(canvas, std::move(name), 0.6f);
  sdk_ui::Box(object, "Card", {0, 0}, cardSize, card, 28);
  // The returned object is the backdrop, the card's parent, so activating it shows both.
  object.SetActive(false);
  return object;
}

}  // namespace board_ui
