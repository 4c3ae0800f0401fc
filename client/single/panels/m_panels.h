#pragma once
// The single mode's panels on their own canvas in the scene "Single": the
// menu with the shop, fruits, leaderboard, settings (with the languages) and
// the support mail; the goal panel at each stage's start and the result
// panels at its end; and the toast of the short tips. The scene builds them
// once and hands them its stage controller and header (Attach); its HUD opens
// the menu and the fruits through OpenMenu and OpenFruits.
#include "engine/scene/component.h"

namespace engine {
class App;
class GameObject;
}  // namespace engine
class LanguagePanel;
class MFruitPanel;
class MGameController;
class MGoalPanel;
class MMenuPanel;
class MRankPanel;
class MShopPanel;
class MStageResult;
class SettingsPanel;
class StageManager;
class Toast;

class MPanels : public engine::Component {
 public:
  static constexpr const char* kCanvasName = "MPanels";
  /// Over the board and its HUD, under the system panels.
  static constexpr int kSortOrder = 100;

  MMenuPanel* menu = nullptr;
  MShopPanel* shop = nullptr;
  MFruitPanel* fruit = nullptr;
  MRankPanel* rank = nullptr;
  /// The main mode's settings: the same sound, vibration and language of the player.
  SettingsPanel* settings = nullptr;
  LanguagePanel* languages = nullptr;
  MGoalPanel* goal = nullptr;
  MStageResult* success = nullptr;
  MStageResult* fail = nullptr;
  Toast* toast = nullptr;

  /// Builds the panels on a new canvas of the active scene.
  static MPanels& Build(engine::App& app);
  /// The panels if they are built.
  static MPanels* Find(engine::App& app);

  /// The goal panel opens at every stage start of `controller`; `header`'s
  /// stage end opens the result, whose close starts the next stage or stage 1.
  void Attach(MGameController& controller, StageManager& header);

  void OpenMenu();
  void OpenFruits();

  void Awake() override;
  void OnDestroy() override;
};
