#pragma once
// Small builders of the machine's interface elements: boxes and labels
// anchored at their parent's centre, in canvas units.
#include <string>

#include "engine/scene/math.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace slot_ui {

engine::Image& Box(engine::GameObject& parent, std::string name, engine::Vec2 centre, engine::Vec2 size,
                   engine::Color colour, float corner = 0);
engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre, float size,
                    engine::Vec2 box, engine::Color colour);
/// A button: a box with a label; its Button component is on the returned object.
engine::GameObject& Button(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre,
                           engine::Vec2 size, engine::Color colour);

}  // namespace slot_ui
