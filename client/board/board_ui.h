#pragma once
// What the board's panels add to the SDK screens' building blocks
// (sdk_ui: boxes and labels), in canvas units (y up, the 720 × 1280
// reference area): a button with its action, and a dimmed full-screen panel
// with its card.
#include <functional>
#include <string>

#include "engine/scene/math.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace board_ui {

/// A box with a caption that calls `onClick`.
engine::Button& MakeButton(engine::GameObject& parent, std::string name, std::string caption, engine::Vec2 centre,
                           engine::Vec2 size, engine::Color colour, std::function<void()> onClick);
/// A hidden panel object filling `canvas`, dimmed, with a child "Card" of `cardSize`.
engine::GameObject& Dialog(engine::GameObject& canvas, std::string name, engine::Vec2 cardSize, engine::Color card);

}  // namespace board_ui
