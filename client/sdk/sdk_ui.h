#pragma once
// The few building blocks the SDK's screens are made of (advert overlay, ball
// offer, Facebook dialogs): a coloured box, a label and a button, placed by
// their centre on a centred anchor, in the 720×1280 canvas units.
#include <string>

#include "engine/scene/math.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace sdk_ui {

engine::GameObject& Box(engine::GameObject& parent, std::string name, engine::Vec2 centre, engine::Vec2 size,
                        engine::Color color, float corner = 0);
engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre, float size,
                    engine::Vec2 box, engine::Color color);
/// A label showing the text of a language-table key, following the language.
engine::Text& KeyLabel(engine::GameObject& parent, std::string name, std::string key, engine::Vec2 centre, float size,
                       engine::Vec2 box, engine::Color color);
/// A box with a label in it and a Button component.
engine::Button& ButtonBox(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre,
                          engine::Vec2 size, engine::Color color);
/// A ButtonBox whose label shows the text of a language-table key.
engine::Button& KeyButtonBox(engine::GameObject& parent, std::string name, std::string key, engine::Vec2 centre,
                             engine::Vec2 size, engine::Color color);
/// A full-screen child: a dimmed backdrop that takes the taps behind it.
engine::GameObject& Backdrop(engine::GameObject& parent, std::string name, float alpha);

}  // namespace sdk_ui
