#pragma once
// The language choice (masked): the ten languages, each in its own words.
// A choice is applied at once and stored under "LocalLanguage".
#include <array>
#include <string_view>

#include "client/framework/panel_base.h"
#include "client/i18n/language.h"

namespace engine {
class GameObject;
}

class LanguagePanel : public PanelBase {
 public:
  std::array<engine::GameObject*, kLanguageCount> languageBtns{};
  engine::GameObject* closeBtn = nullptr;

  static LanguagePanel& Build(engine::GameObject& canvas);
  /// The language's name as its speakers write it ("Deutsch").
  static std::string_view NativeName(Language language);
  /// Applies `language` and stores it.
  static void Choose(engine::App& app, Language language);

 protected:
  void OnInit() override;
};
