/*
 * Shows the stored settings and writes each change back as soon as a switch is flipped. Sound and
 * vibration live in the player's account record, while music is a separate integer preference read
 * through MusicOn. ApplySound pushes the stored sound and music values into the audio service, so
 * a handler has to store its value before calling it. Build creates the rows, the first OnInit
 * attaches the handlers, and OnShow loads the current values into the switches and labels.
 */
#include "client/ui/settings_panel.h"

#include "client/data/data_manager.h"
#include "client/data/game_config.h"
#include "client/data/player_data.h"
#include "client/data/pref_keys.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/u_check_box.h"
#include "client/i18n/language_listener.h"
#include "client/i18n/language_manager.h"
#include "client/ui/language_panel.h"
#include "client/ui/ui_kit.h"
#include "engine/app/app.h"
#include "engine/audio/audio_service.h"
#include "engine/device/device.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

/// A row of the card: its caption on the left, a switch on the right.
UCheckBox& SwitchRow(engine::GameObject& card, const std::string& name, const std::string& emoji,
                     const std::string& key, float y) {
  // The row is a box that carries the icon, the caption and a holder for the switch; only the
  // switch is returned, since the caption follows its language key.
  engine::GameObject& row = ui_kit::Box(card, name, {0, y}, {520, 100}, ui_kit::kCardLine, 24).Object();
  ui_kit::Label(row, "Icon", emoji, {-215, 0}, {60, 60}, 40);
  engine::Text& caption = ui_kit::KeyLabel(row, "Caption", key, {-40, 0}, {280, 84}, 30);
  caption.SetAlignment(engine::HAlign::Left, engine::VAlign::Middle);
  engine::GameObject& holder = ui_kit::Element(row, "Switch", {190, 0}, {120, 64});
  auto& box = holder.AddComponent<UCheckBox>();
  // The on and off looks are two complete pictures stacked at the same spot, and the check box is
  // given both. The knob sits at 28 or -28: with half a width of 27 it reaches 55 of the 60 units
  // to the edge, which leaves a margin of 5.
  box.on = &ui_kit::Box(holder, "On", {0, 0}, {120, 64}, ui_kit::kPrimary, 32).Object();
  // The knob takes no taps itself, so it does not block the box behind it.
  ui_kit::Box(*box.on, "Knob", {28, 0}, {54, 54}, engine::Color::White(), 27).SetRaycastTarget(false);
  box.off = &ui_kit::Box(holder, "Off", {0, 0}, {120, 64}, ui_kit::kGrey, 32).Object();
  ui_kit::Box(*box.off, "Knob", {-28, 0}, {54, 54}, engine::Color::White(), 27).SetRaycastTarget(false);
  return box;
}

}  // namespace

SettingsPanel& SettingsPanel::Build(engine::GameObject& canvas) {
  ui_kit::Frame frame = ui_kit::PanelFrame(canvas, "SettingsPanel", "string_settings_title", {620, 960});
  SettingsPanel& panel = frame.root.AddComponent<SettingsPanel>();
  engine::GameObject& card = frame.card;
  panel.closeBtn = &ui_kit::CloseButton(card);
  // The rows step down by 115 (280, 165, 50, and the language row at -65), which leaves 15 units
  // between boxes 100 high. A new row means moving everything below it.
  panel.soundSwitch = &SwitchRow(card, "Sound", "🔊", "string_sound_effects", 280);
  panel.musicSwitch = &SwitchRow(card, "Music", "🎵", "string_music", 165);
  panel.vibrationSwitch = &SwitchRow(card, "Vibration", "📳", "string_vibration", 50);

  engine::GameObject& language = ui_kit::Box(card, "Language", {0, -65}, {520, 100}, ui_kit::kCardLine, 24).Object();
  ui_kit::Label(language, "Icon", "🌐", {-215, 0}, {60, 60}, 40);
  // Stays empty until ShowLanguage fills it, because the text is a language's own name and not a
  // caption with a key.
  panel.languageLabel = &ui_kit::Label(language, "Name", "", {10, 0}, {330, 84}, 30);
  panel.languageLabel->SetAlignment(engine::HAlign::Left, engine::VAlign::Middle);
  ui_kit::Label(language, "More", "▶️", {215, 0}, {50, 50}, 30);
  panel.languageBtn = &language;

  panel.termsBtn =
      &ui_kit::TextButton(card, "Terms", "string_terms_of_service", {0, -200}, {480, 86}, ui_kit::kSecondary, 30);
  panel.privacyBtn =
      &ui_kit::TextButton(card, "Privacy", "string_privacy_policy", {0, -305}, {480, 86}, ui_kit::kSecondary, 30);
  panel.versionLabel = &ui_kit::Label(card, "Version", "", {0, -420}, {560, 36}, 22, ui_kit::kMutedInk);
  return panel;
}

// The default of 1 makes music play for a player who has never touched the switch.
bool SettingsPanel::MusicOn(engine::App& app) { return DataManager::GetInt(app, PrefKeys::MusicOn, 1) != 0; }

void SettingsPanel::ApplySound(engine::App& app) {
  auto& audio = app.Get<engine::AudioService>();
  // The account stores "sound on" while the service asks for "muted", hence the negation. Music is
  // switched by its volume, 1 or 0, and so keeps its own setting whatever the sound switch says.
  audio.SetMuted(!PlayerData::Account(app).audio);
  audio.SetMusicVolume(MusicOn(app) ? 1.0f : 0.0f);
}

void SettingsPanel::OnInit() {
  // Taken before the base call; on any later OnInit the listeners below are already attached and
  // must not be added again.
  bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  ui_kit::OnTap(*closeBtn, [this] { PanelMgr::HidePanel(*this); });
  ui_kit::OnTap(*termsBtn, [this] { GetApp().Get<engine::Device>().OpenUrl(GameConfig::Settings(GetApp()).termsUrl); });
  ui_kit::OnTap(*privacyBtn,
                [this] { GetApp().Get<engine::Device>().OpenUrl(GameConfig::Settings(GetApp()).privacyUrl); });
  ui_kit::OnTap(*languageBtn, [this] {
    // The opener is read at the tap, so it can be set after OnInit; an empty one is skipped
    // because calling it would throw.
    if (openLanguages) openLanguages();
  });
  // The order matters: ApplySound reads the account, so the new value is written first, and
  // onAudioChanged runs last so that its listener finds the setting stored and applied.
  soundSwitch->onValueChange.AddListener([this](bool on) {
    engine::App& app = GetApp();
    PlayerData::Account(app).audio = on;
    PlayerData::Save(app);
    ApplySound(app);
    if (onAudioChanged) onAudioChanged();
  });
  musicSwitch->onValueChange.AddListener([this](bool on) {
    // Goes to the preference and not to the account, so no PlayerData::Save is needed here.
    // ApplySound reads it back through MusicOn.
    DataManager::SetInt(GetApp(), PrefKeys::MusicOn, on ? 1 : 0);
    ApplySound(GetApp());
  });
  vibrationSwitch->onValueChange.AddListener([this](bool on) {
    // Only stored: ApplySound does not look at vibration, so there is nothing to push to the audio
    // service.
    PlayerData::Account(GetApp()).vibration = on;
    PlayerData::Save(GetApp());
  });
  // Keeps the language name right when the language changes after this panel was set up.
  LanguageListener::Attach(Object(), [this] { ShowLanguage(); });
}

void SettingsPanel::OnShow() {
  engine::App& app = GetApp();
  versionLabel->SetText("v" + std::to_string(app.Get<engine::Device>().VersionCode()));
  // Read afresh at each show, so the switches match the stored values even if these were changed
  // elsewhere in the meantime.
  soundSwitch->SetStatus(PlayerData::Account(app).audio);
  musicSwitch->SetStatus(MusicOn(app));
  vibrationSwitch->SetStatus(PlayerData::Account(app).vibration);
  ShowLanguage();
}

void SettingsPanel::ShowLanguage() {
  LanguageManager* language = LanguageManager::Instance(GetApp());
  // Falls back to English when there is no language manager, so the row has a name in that case
  // too.
  languageLabel->SetText(std::string(LanguagePanel::NativeName(language ? language->GetLanguage() : Language::EN)));
}
