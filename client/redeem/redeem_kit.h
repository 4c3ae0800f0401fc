#pragma once
// The few UI pieces every redemption panel is built from, in the plain look
// of the system panels: a full-screen panel with a dimmed backdrop and a
// card, labels, buttons and one-line fields. Positions are canvas units from
// the parent's centre.
#include <functional>
#include <string>

#include "client/framework/panel_base.h"
#include "engine/scene/math.h"
#include "engine/scene/ref.h"
#include "engine/ui/input_field.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace redeem_kit {

inline const engine::Color kInk = engine::Color::Hex(0x2C3E50);
inline const engine::Color kGreen = engine::Color::Hex(0x27AE60);
inline const engine::Color kBlue = engine::Color::Hex(0x2F80ED);
inline const engine::Color kGrey = engine::Color::Hex(0x95A5A6);

/// A hidden object filling the canvas with a backdrop that takes the taps behind
/// it, and a white card of `cardSize` named "Card".
engine::GameObject& Screen(engine::GameObject& canvas, const char* name, engine::Vec2 cardSize);
/// The card of a Screen.
engine::GameObject& CardOf(engine::GameObject& screen);

engine::GameObject& Box(engine::GameObject& parent, std::string name, engine::Vec2 centre, engine::Vec2 size,
                        engine::Color color, float corner = 0);
engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre,
                    float fontSize, engine::Vec2 size = {560, 60}, engine::Color color = kInk);
/// A Label showing the text of a language-table key, following the language.
engine::Text& KeyLabel(engine::GameObject& parent, std::string name, std::string key, engine::Vec2 centre,
                       float fontSize, engine::Vec2 size = {560, 60}, engine::Color color = kInk);
/// A coloured button with a label "Text"; `onClick` runs on every click.
engine::Button& Button(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 centre,
                       engine::Vec2 size, engine::Color color, std::function<void()> onClick);
/// A Button whose label shows the text of a language-table key.
engine::Button& KeyButton(engine::GameObject& parent, std::string name, std::string key, engine::Vec2 centre,
                          engine::Vec2 size, engine::Color color, std::function<void()> onClick);
/// The label of a Button.
engine::Text& ButtonText(engine::Button& button);
/// A one-line field with a grey placeholder "Placeholder".
engine::InputField& Field(engine::GameObject& parent, std::string name, std::string placeholder, engine::Vec2 centre,
                          engine::Vec2 size = {520, 70},
                          engine::InputField::ContentType type = engine::InputField::ContentType::Any);
/// A Field whose placeholder shows the text of a language-table key.
engine::InputField& KeyField(engine::GameObject& parent, std::string name, std::string placeholderKey,
                             engine::Vec2 centre, engine::Vec2 size = {520, 70},
                             engine::InputField::ContentType type = engine::InputField::ContentType::Any);
/// The placeholder's text of a Field.
engine::Text& PlaceholderOf(engine::InputField& field);

/// The panel's close button in its card's top right corner.
void CloseButton(engine::GameObject& card, engine::Vec2 cardSize, PanelBase& panel);

/// A click handler that calls `method` of `panel` while the panel lives.
template <class Panel>
std::function<void()> Act(Panel& panel, void (Panel::*method)()) {
  auto self = engine::MakeRef(&panel);
  return [self, method] {
    if (Panel* p = self.Get()) (p->*method)();
  };
}

}  // namespace redeem_kit
