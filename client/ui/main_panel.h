#pragma once
// The heads-up display over the board of the main mode: tokens, money, balls
// with the time to the next free ball, fruits, the sound switch, and the
// doors to the other areas. Redrawn by kRefreshCurrency, kRefreshPower and
// kRefreshFruit. A door opens the panel its area hands it (SetDoor); a door
// without one is hidden, and so is one its A/B group leaves out (AllowDoor).
#include <array>
#include <functional>
#include <string>

#include "client/framework/panel_base.h"
#include "engine/scene/math.h"
#include "engine/tween/tween.h"

namespace engine {
class App;
class GameObject;
class Text;
}  // namespace engine
class Token_2x_Panel;
class UCheckBox;

class MainPanel : public PanelBase {
 public:
  enum class Door { Redeem, Lotto, Dial, Xmas, Fruit, Ball, Menu };
  static constexpr int kDoorCount = 7;
  static constexpr int kFruitKinds = 25;
  /// Below this many balls the time to the next free one shows.
  static constexpr int kFullBalls = 30;
  /// Seconds the sock flies to the Christmas button.
  static constexpr double kSockFlightSeconds = 2;

  // Views, set by Build.
  engine::GameObject* redeemBtn = nullptr;
  engine::GameObject* menuBtn = nullptr;
  engine::GameObject* powerAddBtn = nullptr;
  engine::GameObject* fruitBtn = nullptr;
  engine::GameObject* coinBg = nullptr;
  engine::GameObject* dollarBg = nullptr;
  engine::GameObject* lottoBtn = nullptr;
  engine::GameObject* dialBtn = nullptr;
  engine::GameObject* xmasBtn = nullptr;
  engine::GameObject* dialPoint = nullptr;  ///< the wheel's reminder dot
  engine::Text* powerLabel = nullptr;
  engine::Text* coinLabel = nullptr;
  engine::Text* dollarLabel = nullptr;
  engine::Text* fruitLabel = nullptr;
  engine::Text* powerLeftLabel = nullptr;
  engine::GameObject* xmasMan = nullptr;  ///< the flying sock
  UCheckBox* audioSwitch = nullptr;
  std::string nextInStr;
  Token_2x_Panel* token2xPanel = nullptr;  ///< set by MainPanels

  /// The panel and its views under `canvas`, hidden.
  static MainPanel& Build(engine::GameObject& canvas);

  /// What a door opens; an empty one hides the door.
  void SetDoor(Door door, std::function<void()> open);
  /// Whether the player's groups have the door (true until told otherwise).
  void AllowDoor(Door door, bool allowed);
  bool DoorShown(Door door) const;
  engine::GameObject* DoorButton(Door door) const;

  void RefreshCurreny();
  void RefreshPowerAndDial();
  void RefreshFruit();
  /// Shows the sound switch at the account's setting (after the settings changed it).
  void RefreshAudioSwitch();
  /// True, with the time-error tip, when the device clock is before the
  /// last login: a clock set back would let the day's limits start over.
  static bool ClockBehindLastLogin(engine::App& app);

  /// Opens the double-token offer; no view of the panel calls it.
  void Token_2x_Click();

  /// The sock flies from the board point `worldPos` to the Christmas button.
  void XmaxCollectAni(engine::Vec3 worldPos);

  /// kRefreshToken2x, every frame.
  void Update() override;
  void OnDestroy() override;

 protected:
  void OnInit() override;
  void OnShow() override;

 private:
  void RedeemClick();
  void Open(Door door);
  void ShowDoors();
  void OnAudioChanged(bool on);

  std::array<std::function<void()>, kDoorCount> mDoors{};
  std::array<bool, kDoorCount> mAllowed{true, true, true, true, true, true, true};
  engine::Tween mSockFlight;
};
