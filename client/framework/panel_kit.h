#pragma once
// The pieces the panels made in code are built from: a canvas of their own,
// backdrops, boxes, labels and buttons, placed by centre and size in the
// 720×1280 reference canvas. Each area passes its own look (colours,
// corners, sizes); the lotto, the wheel, the redemption area and the system
// panels build on these.
#include <functional>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/math.h"

namespace engine {
class App;
class Button;
class Image;
class Text;
}  // namespace engine

namespace panel_kit {

/// A canvas object of its own above the board's ("MainCanvas" sorts at 0).
engine::GameObject& Canvas(engine::App& app, const char* name, int sortOrder);
/// A child filling its parent with `color` that takes the taps behind it.
engine::GameObject& Backdrop(engine::GameObject& parent, std::string name,
                             engine::Color color = engine::Color::Hex(0x05060F, 0.85f));
/// A rounded box of one colour. It lets taps through to what lies below
/// unless `takesTaps` (a card, a button's face).
engine::GameObject& Box(engine::GameObject& parent, std::string name, engine::Vec2 centre, engine::Vec2 size,
                        engine::Color color, float corner = 0, bool takesTaps = false);
/// A text that takes no taps; with `wrap` it breaks over lines within `box`.
engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre,
                    float size, engine::Vec2 box, engine::Color color = engine::Color::White(), bool wrap = false);
/// A rounded box with a centred label ("Text") and a Button calling `onClick`.
engine::Button& Button(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre,
                       engine::Vec2 size, engine::Color color, std::function<void()> onClick);
/// The label of a button made here or by an area's kit ("Text").
engine::Text& ButtonText(engine::Button& button);

}  // namespace panel_kit
