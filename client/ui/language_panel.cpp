/*
 * Offers one button per language in two columns; a tap stores the language, applies it and hides
 * the panel. The numeric value of a Language ties it all together: it picks the name, the place in
 * the grid and the entry in languageBtns.
 */
#include "client/ui/language_panel.h"

#include "client/data/data_manager.h"
#include "client/data/pref_keys.h"
#include "client/framework/panel_mgr.h"
#include "client/i18n/language_manager.h"
#include "client/ui/ui_kit.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

// Indexed by the Language value, so the order must follow the enum.
constexpr std::array<std::string_view, kLanguageCount> kNativeNames = {
    "English", "Deutsch", "Português (Brasil)", "Русский", "日本語",
    "Español", "Polski",  "Italiano",           "Українська", "Français"};

}  // namespace

std::string_view LanguagePanel::NativeName(Language language) {
  int value = static_cast<int>(language);
  // A value that LanguageOfValue rejects gets the first name, "English", instead of reading
  // outside the table.
  return kNativeNames[LanguageOfValue(value) ? value : 0];
}

void LanguagePanel::Choose(engine::App& app, Language language) {
  // Stored before Apply, so code that runs during the switch already reads the new choice.
  DataManager::SetInt(app, PrefKeys::LocalLanguage, static_cast<int>(language));
  DataManager::SetInt(app, PrefKeys::LanguagePicked, 1);
  LanguageManager::Apply(app, language);
}

LanguagePanel& LanguagePanel::Build(engine::GameObject& canvas) {
  ui_kit::Frame frame = ui_kit::PanelFrame(canvas, "LanguagePanel", "string_language", {620, 820});
  LanguagePanel& panel = frame.root.AddComponent<LanguagePanel>();
  panel.closeBtn = &ui_kit::CloseButton(frame.card);
  for (Language language : kAllLanguages) {
    int i = static_cast<int>(language);
    // Even values go left, odd ones right, two to a row: value 3 lands at (140, 120).
    engine::Vec2 centre{i % 2 == 0 ? -140.0f : 140.0f, 230.0f - static_cast<float>(i / 2) * 110};
    engine::Image& face = ui_kit::Box(frame.card, std::string(LanguageName(language)), centre, {260, 90},
                                      ui_kit::kSecondary, 45);
    ui_kit::Label(face.Object(), "Text", std::string(NativeName(language)), {0, 0}, {240, 80}, 28,
                  engine::Color::White())
        .SetWrap(true);
    panel.languageBtns[i] = &face.Object();
  }
  return panel;
}

void LanguagePanel::OnInit() {
  bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  ui_kit::OnTap(*closeBtn, [this] { PanelMgr::HidePanel(*this); });
  // The language is captured by value, so each button keeps its own.
  for (Language language : kAllLanguages)
    ui_kit::OnTap(*languageBtns[static_cast<int>(language)], [this, language] {
      Choose(GetApp(), language);
      PanelMgr::HidePanel(*this);
    });
}
