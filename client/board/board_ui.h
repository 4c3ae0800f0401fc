#pragma once
// The pieces the board's panels are drawn from, in canvas units (y up, the
// 720 × 1280 reference area): rounded boxes, labels, buttons and a dimmed
// full-screen panel with its card.
#include <functional>
#include <string>

#include "engine/scene/math.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace board_ui {

/// A rounded box centred at `centre` of its parent.
engine::GameObject& Box(engine::GameObject& parent, std::string name, engine::Vec2 centre, engine::Vec2 size,
                        engine::Color colour, float corner = 0);
/// A centred label that lets taps through.
engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre, float size,
                    engine::Color colour, engine::Vec2 box = {560, 80});
/// A box with a caption that calls `onClick`.
engine::Button& MakeButton(engine::GameObject& parent, std::string name, std::string caption, engine::Vec2 centre,
                           engine::Vec2 size, engine::Color colour, std::function<void()> onClick);
/// A hidden panel object filling `canvas`, dimmed, with a child "Card" of `cardSize`.
engine::GameObject& Dialog(engine::GameObject& canvas, std::string name, engine::Vec2 cardSize, engine::Color card);

}  // namespace board_ui
