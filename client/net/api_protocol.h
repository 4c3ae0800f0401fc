#pragma once
// The game server's API as this client speaks it: the paths under the API
// base URL and the result codes of the reply envelope {"code", "time",
// "data", …}. Parameter names are listed with the endpoint methods of
// APIManager, in the order they are sent.
#include <cstdint>
#include <string_view>

namespace ApiPath {

inline constexpr std::string_view kUpgradeCheck = "upgrade/check";            ///< G: version check, not token-signed
inline constexpr std::string_view kGuestLogin = "user/guest";                ///< P: log in by device
inline constexpr std::string_view kAutoLogin = "user/auto_login";            ///< P: log in with the stored token
inline constexpr std::string_view kPassDayLogin = "user/auto_login_passday"; ///< P: the refresh monitor's login
inline constexpr std::string_view kFlyerId = "support/idfa_appsflyer_id";    ///< P: advertising and attribution ids
inline constexpr std::string_view kOrganic = "support/set_user_organic";     ///< P: the attribution's verdict
inline constexpr std::string_view kConfigs = "configs";                      ///< G: the game configuration
inline constexpr std::string_view kMessageList = "message/list";             ///< G: unread server messages
inline constexpr std::string_view kMessageMark = "message/mark";             ///< P: a message was handled
inline constexpr std::string_view kPhoneStart = "cash/bind_phone/start";     ///< P: send an SMS code
inline constexpr std::string_view kCashCommit = "cash/apply/commit";         ///< P: a cash-out
inline constexpr std::string_view kCashHistory = "cash/history";             ///< G: past cash-outs
inline constexpr std::string_view kLottoInfo = "lotto/info";                 ///< P: the lotto record
inline constexpr std::string_view kOtherAd = "sync/otherAd";                 ///< P: a banner or interstitial shown
inline constexpr std::string_view kSync = "sync/sync";                       ///< P: a batch of the change log
inline constexpr std::string_view kFacebookBind = "user/bind/facebook";      ///< P: bind a Facebook account
inline constexpr std::string_view kFacebookChange = "user/bind/change_udid"; ///< P: move the account to this device
inline constexpr std::string_view kWalletRegister = "zorbo/register";        ///< P: wallet e-mail address
inline constexpr std::string_view kWalletResend = "zorbo/resend";            ///< P: resend the confirmation e-mail
inline constexpr std::string_view kWalletCommit = "zorbo/commit/info";       ///< P: wallet account details

}  // namespace ApiPath

namespace ApiCode {

inline constexpr std::int64_t kOk = 0;              ///< "data" holds the result
inline constexpr std::int64_t kMaintenance = 1;     ///< the server is under maintenance
inline constexpr std::int64_t kClientFailure = 1000;  ///< no usable reply, HTTP status not 200, or no "code"
inline constexpr std::int64_t kLoginExpired = 1100;   ///< the login token is invalid or expired
inline constexpr std::int64_t kPhoneNotMatch = 1104;  ///< "cash/bind_phone/start": the number is refused
inline constexpr std::int64_t kInvalidCode = 1105;    ///< "cash/apply/commit": the SMS code is wrong
inline constexpr std::int64_t kEmailUsed = 1106;      ///< "zorbo/register": the address is taken

/// "sync/sync": codes 1200–1299 refuse the batch for what it holds (a gap, a
/// change the server cannot justify); sent again it is refused again.
inline constexpr bool RefusesBatch(std::int64_t code) { return code >= 1200 && code < 1300; }

}  // namespace ApiCode
