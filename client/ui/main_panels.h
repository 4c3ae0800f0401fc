#pragma once
// The panels of the main mode on their own canvas in the game scene, built
// once when the game first enters the main mode, and the toast of the short
// tips. The doors to areas whose panels live elsewhere (redeem, lotto,
// wheel, Christmas tree, Facebook login) stay hidden until the
// composition root hands their openers over (SetDoor, facebook).
#include <functional>

#include "client/ui/main_panel.h"
#include "engine/scene/component.h"

namespace engine {
class App;
}
class FruitPanel;
class LanguagePanel;
class MenuPanel;
class RatePanel;
class SettingsPanel;
class ShopPanel;
class Toast;
class Token_2x_Panel;

class MainPanels : public engine::Component {
 public:
  static constexpr const char* kCanvasName = "MainPanels";
  /// Over the board's canvas, under the system panels.
  static constexpr int kSortOrder = 100;

  MainPanel* main = nullptr;
  MenuPanel* menu = nullptr;
  SettingsPanel* settings = nullptr;
  ShopPanel* shop = nullptr;
  FruitPanel* fruit = nullptr;
  RatePanel* rate = nullptr;
  LanguagePanel* languages = nullptr;
  Token_2x_Panel* token2x = nullptr;
  Toast* toast = nullptr;

  /// The panels of the active scene, built on the first call.
  static MainPanels& Get(engine::App& app);
  /// The panels if they are built.
  static MainPanels* Find(engine::App& app);
  /// Opens the main panel (and builds the panels first when needed).
  static void OpenMain(engine::App& app);

  /// Sets what an outside door opens, on the main panel and in the menu.
  void SetDoor(MainPanel::Door door, std::function<void()> open);
  void SetFacebookDoor(std::function<void()> open);

  void Awake() override;
  void OnDestroy() override;

 private:
  void OpenRate();
};
