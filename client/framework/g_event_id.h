#pragma once
// Every event id of the game, all on channel Default. Argument types are
// those a dispatch names; "none" dispatches with no arguments.

namespace GEventId {

// Facebook.
inline constexpr int sFbLoginSuccess = 2003;  ///< std::string token, name, picture URL (empty when absent)
inline constexpr int sFbBindSuccess = 2004;   ///< none; the server confirmed the binding

// Main mode.
inline constexpr int kRefreshCurrency = 10001;    ///< none; balances changed, redraw them
inline constexpr int kRefreshPower = 10002;       ///< none; ball count and wheel state
inline constexpr int kRefreshFruit = 10003;       ///< none; fruits changed
inline constexpr int kStartSlots = 10004;         ///< none; start a slot spin
inline constexpr int kStartAdSlots = 10005;       ///< none; start an ad-paid slot spin
/// None. A panel that plays a rewarded video first empties this id (Delete),
/// then adds its own close handler, so the close reaches the panel that
/// started the video; handlers read the ad manager's completion flag.
inline constexpr int kRewardVideoClose = 10006;
inline constexpr int kOranicGeted = 10007;        ///< none; attribution data received or failed
inline constexpr int kTriggerRate = 10008;        ///< none; open the rating dialog
inline constexpr int kRoadBlockPowerUp = 10009;   ///< none; a ball was dropped
inline constexpr int kLoginSuccess = 10010;       ///< none
inline constexpr int kLoginFail = 10011;          ///< none; the login reply was empty or not JSON
inline constexpr int kCheckoutSuccess = 10012;    ///< none; login after an account switch completed
inline constexpr int kCheckoutFail = 10013;       ///< none; the account-switch login reply was empty or not JSON
inline constexpr int kRefreshToken2x = 10014;     ///< none; every frame, from the main panels
inline constexpr int kRefreshLottoTime = 10015;   ///< none; once a second
inline constexpr int kRefreshLottoState = 10016;  ///< none; a lotto result was drawn
inline constexpr int kRefreshJackpotTme = 10017;  ///< none; once a second

// Native attribution answers.
inline constexpr int sNimboAttributionLogin = 20001;   ///< bool success, std::string data
inline constexpr int sNimboAttributionConfig = 20002;  ///< bool success, std::string data

// Single mode.
inline constexpr int kRefreshBall = 30001;      ///< none; the ball count was set
inline constexpr int kMRefreshFruit = 30002;    ///< none; a fruit count changed
inline constexpr int kRefreshBallSkin = 30003;  ///< none; a ball skin was applied

inline constexpr int gSystemOrganic = 90001;  ///< none; the player turned from organic to non-organic

}  // namespace GEventId
