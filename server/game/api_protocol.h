#pragma once
// The game API as the client sees it: the paths under "/api/" and the result
// codes of the reply envelope {"code", "time", "message", "data"}. Codes 0, 1
// and 1100 mean what the client expects (success, maintenance, login
// expired); 1104–1106 are its endpoint refusals; the rest are this server's
// refusals, each a failure the client passes to the request's caller.
#include <array>
#include <string_view>

namespace pegfall::server::api {

// ---- paths (after "/api/") ----
inline constexpr std::string_view kUpgradeCheck = "upgrade/check";          ///< GET, unsigned by a token: version check
inline constexpr std::string_view kGuestLogin = "user/guest";              ///< POST: log in by device, first time or after 1100
inline constexpr std::string_view kAutoLogin = "user/auto_login";          ///< POST: log in with the stored token
inline constexpr std::string_view kPassDayLogin = "user/auto_login_passday";  ///< POST: the once-a-day login while playing
inline constexpr std::string_view kConfigs = "configs";                    ///< GET: the game configuration
inline constexpr std::string_view kSync = "sync/sync";                     ///< POST: a batch of the change log
inline constexpr std::string_view kMessageList = "message/list";           ///< GET: unread server messages
inline constexpr std::string_view kMessageMark = "message/mark";           ///< POST "message_id": a message was read
inline constexpr std::string_view kFlyerId = "support/idfa_appsflyer_id";  ///< POST "idfa", "appsflyer_id"
inline constexpr std::string_view kOrganic = "support/set_user_organic";   ///< POST "is_organic", "media_source"
inline constexpr std::string_view kOtherAd = "sync/otherAd";               ///< POST "type", "network_id", "network_name"
inline constexpr std::string_view kLottoInfo = "lotto/info";               ///< POST: the lotto record's info

inline constexpr std::string_view kPhoneStart = "cash/bind_phone/start";  ///< POST "phone", "type": send an SMS code
inline constexpr std::string_view kCashCommit = "cash/apply/commit";      ///< POST "cash_id", "phone", "code", "address"
inline constexpr std::string_view kCashHistory = "cash/history";          ///< GET: the player's cash-outs, oldest first
inline constexpr std::string_view kWalletRegister = "zorbo/register";     ///< POST "email": mail a confirmation link
inline constexpr std::string_view kWalletResend = "zorbo/resend";         ///< POST: mail the link again
inline constexpr std::string_view kWalletCommit = "zorbo/commit/info";    ///< POST: name, birth date, postal address

inline constexpr std::string_view kFacebookBind = "user/bind/facebook";    ///< POST "business_id", "name", "picture"
inline constexpr std::string_view kChangeUdid = "user/bind/change_udid";   ///< POST: this device's guest login leads here

/// Every path above, after "/api/".
inline constexpr std::array<std::string_view, 20> kEndpoints = {
    kUpgradeCheck, kGuestLogin,   kAutoLogin,   kPassDayLogin,   kConfigs,      kSync,          kMessageList,
    kMessageMark,  kFlyerId,      kOrganic,     kOtherAd,        kLottoInfo,    kPhoneStart,    kCashCommit,
    kCashHistory,  kWalletRegister, kWalletResend, kWalletCommit, kFacebookBind, kChangeUdid};

/// Outside "/api/", unsigned: the link of the wallet's confirmation mail, "?code=…".
inline constexpr std::string_view kWalletConfirmLink = "/wallet/confirm";
/// Outside "/api/", unsigned: whether this node's database answers, for the load balancer.
inline constexpr std::string_view kHealthPath = "/health";

// ---- result codes ----
inline constexpr int kOk = 0;
inline constexpr int kMaintenance = 1;        ///< reserved by the client: its maintenance panel
inline constexpr int kBadParameters = 1001;   ///< a parameter missing, mistyped or malformed; a body that is no JSON object
inline constexpr int kBadSignature = 1002;    ///< the signature does not match
inline constexpr int kStaleTimestamp = 1003;  ///< "timestamp" more than the window away from the server clock
inline constexpr int kBadDevice = 1004;       ///< "udid" is not a device id
inline constexpr int kTooLarge = 1005;        ///< header or body above its cap (HTTP 413 / 431)
inline constexpr int kUnknownPath = 1006;     ///< no such endpoint (HTTP 404), or a request that is not HTTP (400)
inline constexpr int kNotAvailable = 1007;    ///< an endpoint of a later release
inline constexpr int kUnknownMessage = 1008;  ///< "message/mark" of a message the player does not have
inline constexpr int kWrongBundle = 1009;     ///< "bundle_id" is not this game's
inline constexpr int kLoginLimited = 1010;    ///< too many guest logins or new accounts from one device or address lately
inline constexpr int kLoginExpired = 1100;    ///< token unknown, expired, or issued to another device
inline constexpr int kPhoneNotMatch = 1104;   ///< "cash/bind_phone/start": not a phone number
inline constexpr int kInvalidCode = 1105;     ///< "cash/apply/commit": no such code, wrong, expired or used
inline constexpr int kEmailUsed = 1106;       ///< "zorbo/register": another player's wallet has this address
inline constexpr int kSyncGap = 1200;         ///< "change_begin" lies beyond the player's last change + 1
inline constexpr int kBadCommand = 1201;      ///< the command cannot be read, or holds a change the board never makes
inline constexpr int kNoCause = 1202;         ///< a change the server cannot justify from its own state (docs/booking.md)
inline constexpr int kNoFunds = 1203;         ///< a change that would take a balance below zero
inline constexpr int kTooManyCodes = 1301;    ///< the phone or address had its codes for the day
inline constexpr int kTooManyTries = 1302;    ///< the code was tried too often; ask for a new one
inline constexpr int kNotEnoughFunds = 1303;  ///< the cash-out's price is above the balance
inline constexpr int kOutOfStock = 1304;      ///< the catalogue item has no stock left
inline constexpr int kWalletNotReady = 1305;  ///< the wallet step asked for needs the one before it
inline constexpr int kFacebookUnverified = 1401;     ///< the Facebook sign-in answer proves no account
inline constexpr int kFacebookBoundElsewhere = 1402;  ///< the game account is bound to another Facebook account
inline constexpr int kFacebookUnbound = 1403;         ///< "change_udid" from an account without a Facebook binding
inline constexpr int kServerError = 1500;     ///< the server failed (HTTP 500); the client retries

/// Codes 1200–1299 refuse a sync batch for what it holds: sending it again is
/// refused again, so the client logs in afresh and takes the server's state.
inline constexpr bool RefusesBatch(int code) { return code >= 1200 && code < 1300; }

}  // namespace pegfall::server::api
