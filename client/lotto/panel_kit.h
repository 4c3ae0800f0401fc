#pragma once
// Small builders for the panels the lotto and the wheel make in code: a
// full-screen panel on a canvas of its own, boxes, labels and buttons
// placed by centre and size in the 720×1280 reference canvas.
#include <functional>
#include <string>

#include "engine/scene/math.h"
#include "engine/scene/game_object.h"

namespace engine {
class App;
class Button;
class Image;
class Text;
}  // namespace engine

namespace panel_kit {

/// A canvas object of its own above the board's ("MainCanvas" sorts at 0).
engine::GameObject& Canvas(engine::App& app, const char* name, int sortOrder);
/// A child filling its parent with a dimmed backdrop that takes the taps behind it.
engine::GameObject& Backdrop(engine::GameObject& parent, const char* name);
engine::GameObject& Box(engine::GameObject& parent, std::string name, engine::Vec2 centre, engine::Vec2 size,
                        engine::Color color, float corner = 0);
engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre,
                    float size, engine::Vec2 box, engine::Color color = engine::Color::White());
/// A rounded box with a centred label ("Text") and a Button calling `onClick`.
engine::Button& Button(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre,
                       engine::Vec2 size, engine::Color color, std::function<void()> onClick);
/// The label of a Button made here.
engine::Text& ButtonText(engine::Button& button);

}  // namespace panel_kit
