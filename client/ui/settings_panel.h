#pragma once
// The settings (masked): sound effects, music and vibration, each stored and
// applied at once; the language; the terms of service and the privacy policy.
#include <functional>

#include "client/framework/panel_base.h"

namespace engine {
class App;
class GameObject;
class Text;
}  // namespace engine
class UCheckBox;

class SettingsPanel : public PanelBase {
 public:
  UCheckBox* soundSwitch = nullptr;
  UCheckBox* musicSwitch = nullptr;
  UCheckBox* vibrationSwitch = nullptr;
  engine::GameObject* termsBtn = nullptr;
  engine::GameObject* privacyBtn = nullptr;
  engine::GameObject* languageBtn = nullptr;
  engine::GameObject* closeBtn = nullptr;
  engine::Text* versionLabel = nullptr;
  engine::Text* languageLabel = nullptr;

  /// Runs after the sound setting changed (the main panel's switch follows).
  std::function<void()> onAudioChanged;
  std::function<void()> openLanguages;

  static SettingsPanel& Build(engine::GameObject& canvas);

  /// The stored music switch (on when never set).
  static bool MusicOn(engine::App& app);
  /// The audio service follows the stored sound and music settings.
  static void ApplySound(engine::App& app);

 protected:
  void OnInit() override;
  void OnShow() override;

 private:
  void ShowLanguage();
};
