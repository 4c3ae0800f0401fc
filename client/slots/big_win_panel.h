#pragma once
// The big-win banner: a money or token icon and "+amount" over the board for
// a moment. Shared by the slot machine, the passes and the wheel; the main
// panel shows it too. Build one per scene with BigWinPanel::Build.
#include <string>

#include "client/data/game_enums.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace engine {
class App;
class GameObject;
class Text;
}  // namespace engine

class BigWinPanel final : public engine::Component {
 public:
  /// Seconds the banner stays (the length of its clip "Eff_Big_Win").
  static constexpr double kClipSeconds = 2.0;
  static constexpr const char* kDollarIcon = "💵";
  static constexpr const char* kTokenIcon = "🪙";

  engine::Text* mAmountText = nullptr;
  engine::Text* currencyIcon = nullptr;

  /// Shows the banner for `amount` of `currencyType` (dollars for Dollar, tokens otherwise).
  void PlayAni(float amount, CurrencyType currencyType);
  /// The banner is on screen.
  bool Playing() const;

  /// "+" then the amount, with a blank after the "+" when 1 < amount < 10.
  static std::string AmountText(float amount);

  /// A hidden banner under `canvas`, above the board.
  static BigWinPanel& Build(engine::GameObject& canvas);
  /// PlayAni on the scene's banner; logs a warning when no scene has one.
  static void Show(engine::App& app, float amount, CurrencyType currencyType);

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Tween mPop;
  engine::RoutineHandle mHide;
};
