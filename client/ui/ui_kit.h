#pragma once
// The building blocks of the main mode's panels, in the board's look: dark
// pills for counters, white rounded cards, clear green primary buttons and
// pictograms from the colour emoji font. Every text that is not a number is a
// key of the language table, shown through LocalTool so it follows the language.
#include <functional>
#include <string>

#include "engine/scene/math.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace ui_kit {

inline constexpr engine::Color kInk = engine::Color::Hex(0x2C3E50);
inline constexpr engine::Color kMutedInk = engine::Color::Hex(0x7F8C8D);
inline constexpr engine::Color kCard = engine::Color::Hex(0xFFFFFF);
inline constexpr engine::Color kCardLine = engine::Color::Hex(0xEEF1F6);
inline constexpr engine::Color kPrimary = engine::Color::Hex(0x27AE60);
inline constexpr engine::Color kSecondary = engine::Color::Hex(0x3D7BD9);
inline constexpr engine::Color kGrey = engine::Color::Hex(0xB0B7C3);
inline constexpr engine::Color kPill = engine::Color::Hex(0x101430, 0.8f);
inline constexpr engine::Color kTokenInk = engine::Color::Hex(0xFFE066);
inline constexpr engine::Color kMoneyInk = engine::Color::Hex(0x69F0AE);
inline constexpr engine::Color kLightInk = engine::Color::Hex(0xE8ECF4);

/// A rect under `parent`, centred at `centre` relative to the parent's centre.
engine::GameObject& Element(engine::GameObject& parent, const std::string& name, engine::Vec2 centre,
                            engine::Vec2 size);
/// A rounded rectangle of one colour.
engine::Image& Box(engine::GameObject& parent, const std::string& name, engine::Vec2 centre, engine::Vec2 size,
                   engine::Color color, float corner);
/// A text that takes no taps: numbers, names, pictograms.
engine::Text& Label(engine::GameObject& parent, const std::string& name, const std::string& text,
                    engine::Vec2 centre, engine::Vec2 box, float fontSize, engine::Color color = kInk);
/// A label showing the text of `key`, wrapped in its box.
engine::Text& KeyLabel(engine::GameObject& parent, const std::string& name, const std::string& key,
                       engine::Vec2 centre, engine::Vec2 box, float fontSize, engine::Color color = kInk);
/// Calls `tap` on a tap of `object` (debounced), which shrinks a little while pressed.
void OnTap(engine::GameObject& object, std::function<void()> tap);

/// A rounded button with the text of `key`.
engine::GameObject& TextButton(engine::GameObject& parent, const std::string& name, const std::string& key,
                               engine::Vec2 centre, engine::Vec2 size, engine::Color color = kPrimary,
                               float fontSize = 34);
/// A round button with a pictogram.
engine::GameObject& IconButton(engine::GameObject& parent, const std::string& name, const std::string& emoji,
                               engine::Vec2 centre, float diameter, engine::Color color);

/// A hidden panel over the whole canvas: a dimming backdrop (taking every tap
/// when `masked`) and the card "MainUI", which pops in and out, with a title.
struct Frame {
  engine::GameObject& root;
  engine::GameObject& card;
};
Frame PanelFrame(engine::GameObject& canvas, const std::string& name, const std::string& titleKey,
                 engine::Vec2 cardSize, bool masked = true);
/// A close button (✕) in the card's upper right corner.
engine::GameObject& CloseButton(engine::GameObject& card, const std::string& name = "Close");

}  // namespace ui_kit
