/*
 * Turns an HTTP request into the reply envelope. A request passes the path test, parameter
 * decoding, signature verification and the bundle id check in that order; the endpoint chain in
 * Handle then picks the service to run. Every endpoint except the version check opens a store
 * transaction and authenticates the token inside it. The parameter helpers refuse by throwing
 * Refusal, which Handle turns into a coded reply, while storage and other failures become a 500
 * with a fixed text. The wallet mail's link bypasses these steps and answers in plain text.
 */
#include "server/game/game_api.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>

#include "server/game/api_protocol.h"
#include "server/game/game_json.h"
#include "server/game/refusal.h"

namespace pegfall::server {
namespace {

constexpr std::string_view kPrefix = "/api/";
constexpr std::size_t kMaxSupportText = 256;

using Json = nlohmann::ordered_json;

// `data` is JSON text, or null for a reply without "data".
HttpReply Envelope(const GameContext& context, int code, std::string_view message, const std::string* data,
                   int status = 200) {
  // The code goes both into the body and into HttpReply, while the HTTP status stays 200 unless
  // the caller passes another. `data` is inserted raw, so it must already be one complete JSON
  // value.
  JsonText reply;
  reply.BeginObject().Key("code").Int(code).Key("time").Int(context.clock.NowSeconds()).Key("message").String(message);
  if (data != nullptr) reply.Key("data").Raw(*data);
  reply.EndObject();
  return {status, reply.Take(), "application/json;charset=utf-8", code};
}

// Invalid UTF-8 in a string is replaced while dumping; with the library's default handler, dump
// would throw and the whole request would fail.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

int CodeOf(Verdict verdict) {
  switch (verdict) {
    case Verdict::BadParameters:
      return api::kBadParameters;
    case Verdict::BadSignature:
      return api::kBadSignature;
    case Verdict::StaleTimestamp:
      return api::kStaleTimestamp;
    case Verdict::BadDevice:
      return api::kBadDevice;
    case Verdict::Ok:
      break;
  }
  return api::kOk;
}

// The reference points into `params`, so it is valid only while that map lives. The Refusal has to
// be thrown inside Handle's try block to become a reply.
const std::string& Param(const ParamMap& params, const char* name) {
  const auto found = params.find(name);
  if (found == params.end()) throw Refusal(api::kBadParameters, std::string("\"") + name + "\" is missing");
  return found->second;
}

const std::string& ShortParam(const ParamMap& params, const char* name) {
  const std::string& value = Param(params, name);
  // size() counts bytes, so text outside ASCII reaches the limit with fewer than 256 characters.
  if (value.size() > kMaxSupportText) throw Refusal(api::kBadParameters, std::string("\"") + name + "\" is too long");
  return value;
}

std::int64_t IntParam(const ParamMap& params, const char* name) {
  const std::string& text = Param(params, name);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars must consume the whole text: "12x" parses 12 but stops at the x and is refused.
  // Empty text, a leading space or plus sign, and values beyond 64 bits are refused too.
  if (ec != std::errc() || end != text.data() + text.size()) {
    throw Refusal(api::kBadParameters, std::string("\"") + name + "\" is not an integer");
  }
  return value;
}

bool IsKnownPath(std::string_view endpoint) {
  return std::find(api::kEndpoints.begin(), api::kEndpoints.end(), endpoint) != api::kEndpoints.end();
}

std::string LoginText(const GameContext& context, const LoginResult& login, const std::optional<std::string>& wallet,
                      const std::optional<std::string>& facebook) {
  const Account& a = login.account;
  // With exceptions off, broken text parses to a discarded value, which is not an object. It is
  // therefore sent as {}, and a damaged tag record does not block the login.
  Json tags = Json::parse(a.abtestTags, nullptr, /*allow_exceptions=*/false);
  if (!tags.is_object()) tags = Json::object();
  JsonText out;
  out.BeginObject().Key("game_info");
  WriteGameInfo(out, context, a, login.state, login.lastChange);
  out.Key("authorization").String(login.token);
  out.Key("login_days").Int(a.loginDays);
  out.Key("country").String(a.country);
  out.Key("country_code").String(a.countryCode);
  // The id is a string here, but a number inside game_info; the two forms are separate parts of
  // the reply's format.
  out.Key("user_id").String(std::to_string(a.userId));
  out.Key("user_create_timestamp").Int(a.createdAt);
  out.Key("balance");
  WriteBalance(out, login.balance);
  out.Key("abtest_tags").Raw(Dump(tags));
  out.Key("is_organic").Int(a.isOrganic ? 1 : 0);
  // Without a value the key is left out altogether, not sent as null.
  if (wallet) out.Key("zorbo_wallet").Raw(*wallet);
  if (facebook) out.Key("facebook").Raw(*facebook);
  out.EndObject();
  return out.Take();
}

Json MessageJson(const Message& m) {
  // As with the login tags, data that does not parse to an object is sent as {}, so one bad
  // message cannot spoil the list.
  Json data = Json::parse(m.data, nullptr, /*allow_exceptions=*/false);
  if (!data.is_object()) data = Json::object();
  return Json{{"id", std::to_string(m.id)}, {"type", m.type}, {"data", data}};
}

}  // namespace

// Members are initialised in the order the class declares them, not in the order written here.
// mSync must stay declared before mLogin, and mCodes before mCash and mWallet, since those
// constructors receive them. The context is held by reference and must outlive this object.
GameApi::GameApi(const GameContext& context)
    : mContext(context),
      mVerifier(context.config.security.signingKey, context.config.security.timestampWindowSeconds, context.clock),
      mSync(context),
      mLogin(context, mSync),
      mCodes(context.config.cashOut.codes, context.config.security.signingKey),
      mCash(context, mCodes),
      mWallet(context, mCodes),
      mFacebook(context) {}

HttpReply GameApi::Refused(HttpRefusal refusal) const {
  switch (refusal) {
    case HttpRefusal::BodyTooLarge:
      return Envelope(mContext, api::kTooLarge, "the body is too large", nullptr, 413);
    case HttpRefusal::HeaderTooLarge:
      return Envelope(mContext, api::kTooLarge, "the header is too large", nullptr, 431);
    case HttpRefusal::Malformed:
      return Envelope(mContext, api::kUnknownPath, "not an HTTP request", nullptr, 400);
    case HttpRefusal::Busy:
      return Envelope(mContext, api::kServerError, "the server is busy", nullptr, 503);
    case HttpRefusal::HandlerFailed:
      break;
  }
  // HandlerFailed leaves the switch for this reply, as would any value without a case of its own.
  return Envelope(mContext, api::kServerError, "server error", nullptr, 500);
}

std::optional<HttpReply> GameApi::HandleWithoutStore(const HttpRequest& request) const {
  // The version check answers from the configuration alone; every other
  // path may read or write the store.
  const std::string_view path = request.path;
  // Equal length, prefix and suffix together mean the path is exactly the prefix followed by the
  // endpoint, tested without building a string. Handle's branch for this endpoint must stay clear
  // of the store, or the promise made here breaks.
  const bool versionCheck = path.size() == kPrefix.size() + api::kUpgradeCheck.size() && path.starts_with(kPrefix) &&
                            path.ends_with(api::kUpgradeCheck);
  if (!versionCheck) return std::nullopt;
  return Handle(request);
}

HttpReply GameApi::Handle(const HttpRequest& request) const {
  const std::string_view path = request.path;
  // Taken before signature verification, because a link opened in a browser goes through
  // OpenWalletLink unsigned.
  if (path == api::kWalletConfirmLink && request.method == "GET") return OpenWalletLink(request);
  // The second test runs only once the prefix has matched, so the path is long enough for substr,
  // which throws when its start lies past the end.
  if (path.substr(0, kPrefix.size()) != kPrefix || !IsKnownPath(path.substr(kPrefix.size()))) {
    return Envelope(mContext, api::kUnknownPath, "no such endpoint", nullptr, 404);
  }
  const std::string_view endpoint = path.substr(kPrefix.size());
  // Any method other than GET is treated as carrying a JSON body.
  const ParamDecode decoded = request.method == "GET" ? DecodeQuery(request.query) : DecodeJsonBody(request.body);
  if (!decoded) return Envelope(mContext, api::kBadParameters, decoded.error, nullptr);
  const ParamMap& params = decoded.params;
  const std::string_view token = request.authorization;
  const Verification verification = mVerifier.VerifyGame(params, token);
  if (verification.verdict != Verdict::Ok) {
    spdlog::info("{}: refused: {}", endpoint, verification.problem);
    return Envelope(mContext, CodeOf(verification.verdict), verification.problem, nullptr);
  }
  // This lookup and the one for "udid" below dereference the result unchecked, so an Ok verdict
  // has to mean that both parameters are present.
  if (params.find("bundle_id")->second != mContext.config.bundleId) {
    spdlog::info("{}: refused: another game's bundle id", endpoint);
    return Envelope(mContext, api::kWrongBundle, "\"bundle_id\" is not this game's", nullptr);
  }
  const std::string& udid = params.find("udid")->second;
  const std::int64_t now = mContext.clock.NowSeconds();
  Store& store = mContext.store;

  // The account behind the request's token, inside the caller's transaction.
  const auto player = [&](StoreTx& tx) {
    std::optional<Account> account = Authenticate(tx, token, udid, now);
    if (!account) throw Refusal(api::kLoginExpired, "login expired");
    return *account;
  };

  try {
    // The lotto record of these replies needs every draw whose time has come.
    if (endpoint == api::kGuestLogin || endpoint == api::kAutoLogin || endpoint == api::kPassDayLogin ||
        endpoint == api::kSync || endpoint == api::kLottoInfo) {
      // Runs ahead of the endpoint's own transaction: the lotto info endpoint opens only a read,
      // so it could not add a missing draw there.
      mContext.lotto.MakeDueDraws(store, now);
    }
    std::string data;
    if (endpoint == api::kUpgradeCheck) {
      // The minimum itself is still accepted: with minVersion 120, version 119 answers 2 and
      // version 120 answers 0.
      const bool old = IntParam(params, "version") < mContext.config.upgrade.minVersion;
      data = Dump(Json{{"upgrade", old ? 2 : 0},
                       {"url", mContext.config.upgrade.url},
                       {"version", std::to_string(mContext.config.upgrade.minVersion)}});
    } else if (endpoint == api::kGuestLogin || endpoint == api::kAutoLogin || endpoint == api::kPassDayLogin) {
      const LoginKind kind = endpoint == api::kGuestLogin  ? LoginKind::Guest
                             : endpoint == api::kAutoLogin ? LoginKind::Auto
                                                           : LoginKind::PassDay;
      LoginResult login;
      std::optional<std::string> wallet, facebook;
      // The login, wallet and Facebook parts are gathered in one transaction so that they belong
      // together. The reply text is built after Write returns, which keeps the transaction short.
      store.Write([&](StoreTx& tx) {
        login = mLogin.Login(tx, kind, params, token, request.peer);
        wallet = WalletService::LoginJson(tx, login.account.userId);
        facebook = FacebookService::LoginJson(tx, login.account.userId);
      });
      data = LoginText(mContext, login, wallet, facebook);
    } else if (endpoint == api::kSync) {
      // Declared outside the try block so that the handler below still knows the user id after the
      // transaction has been abandoned.
      Account account;
      SyncResult result;
      try {
        store.Write([&](StoreTx& tx) {
          account = player(tx);
          result = mSync.Apply(tx, account, params);
        });
      } catch (const BatchRefusal& refusal) {
        // The refused transaction is undone; the operator's record is written on its own.
        store.Write([&](StoreTx& tx) { tx.AddRefusal(RecordOf(account.userId, refusal, now)); });
        // Rethrown for the outer handlers to answer. If storing the record fails, that exception
        // leaves instead and this line is not reached.
        throw;
      }
      JsonText out;
      out.BeginObject().Key("game_info");
      WriteGameInfo(out, mContext, account, result.state, result.lastChange);
      out.Key("balance");
      WriteBalance(out, result.balance);
      data = out.EndObject().Take();
    } else if (endpoint == api::kConfigs) {
      // Called only for the login check; the account itself is not used.
      store.Read([&](StoreTx& tx) { player(tx); });
      // Parsed anew for each request, so adding "refresh" changes only this reply's copy. Text
      // that does not parse throws and ends in the 500 reply.
      Json configs = Json::parse(mContext.config.clientConfigJson);
      const DayRule& day = mContext.Rules().day;
      Json logins = Json::array();
      // Counting from 1 skips the day in progress: on day 100 with refreshLoginDays 3, the list
      // holds the starts of days 101, 102 and 103.
      for (int i = 1; i <= mContext.config.refreshLoginDays; ++i) logins.push_back(day.DayStart(day.DayNumber(now) + i));
      configs["refresh"] = Json{{"login", logins}};
      data = Dump(configs);
    } else if (endpoint == api::kMessageList) {
      std::vector<Message> messages;
      store.Read([&](StoreTx& tx) { messages = tx.UnreadMessages(player(tx).userId); });
      Json list = Json::array();
      for (const Message& m : messages) list.push_back(MessageJson(m));
      data = Dump(list);
    } else if (endpoint == api::kMessageMark) {
      // Parameters are checked before the transaction opens, so a malformed id is refused without
      // touching the store, and ahead of an expired login.
      const std::int64_t id = IntParam(params, "message_id");
      store.Write([&](StoreTx& tx) {
        if (!tx.MarkMessage(player(tx).userId, id, now)) throw Refusal(api::kUnknownMessage, "no such message");
      });
      data = "{}";
    } else if (endpoint == api::kFlyerId) {
      const std::string& idfa = ShortParam(params, "idfa");
      const std::string& appsflyer = ShortParam(params, "appsflyer_id");
      store.Write([&](StoreTx& tx) { tx.UpdateAttribution(player(tx).userId, idfa, appsflyer); });
      data = "{}";
    } else if (endpoint == api::kOrganic) {
      const std::string& organic = Param(params, "is_organic");
      if (organic != "0" && organic != "1") throw Refusal(api::kBadParameters, "\"is_organic\" is 0 or 1");
      const std::string& source = ShortParam(params, "media_source");
      store.Write([&](StoreTx& tx) { tx.UpdateOrganic(player(tx).userId, organic == "1", source); });
      data = "{}";
    } else if (endpoint == api::kOtherAd) {
      const std::int64_t type = IntParam(params, "type");
      const std::string& networkId = ShortParam(params, "network_id");
      const std::string& networkName = ShortParam(params, "network_name");
      store.Write([&](StoreTx& tx) {
        tx.AddAdReport({player(tx).userId, static_cast<int>(type), networkId, networkName, now});
      });
      data = "{}";
    } else if (endpoint == api::kLottoInfo) {
      Account account;
      PlayerState state;
      store.Read([&](StoreTx& tx) {
        account = player(tx);
        state = mContext.LoadPlayer(tx, account.userId).first;
      });
      JsonText out;
      WriteLottoInfo(out, mContext.lotto.View(state.lotto, account.userId, now));
      data = out.Take();
    } else if (endpoint == api::kPhoneStart) {
      store.Write([&](StoreTx& tx) { mCash.StartPhoneVerify(tx, player(tx), params); });
      data = "{}";
    } else if (endpoint == api::kCashCommit) {
      CommitResult result;
      store.Write([&](StoreTx& tx) { result = mCash.Commit(tx, player(tx), params); });
      // Commit hands its refusal back as a value, and it is thrown only after Write has returned.
      // Thrown inside the lambda, it would undo what Commit had stored.
      if (result.refusal) throw *result.refusal;
      data = std::move(result.reply);
    } else if (endpoint == api::kCashHistory) {
      store.Read([&](StoreTx& tx) { data = mCash.History(tx, player(tx)); });
    } else if (endpoint == api::kWalletRegister) {
      store.Write([&](StoreTx& tx) { mWallet.Register(tx, player(tx), params); });
      data = "{}";
    } else if (endpoint == api::kWalletResend) {
      store.Write([&](StoreTx& tx) { mWallet.Resend(tx, player(tx)); });
      data = "{}";
    } else if (endpoint == api::kWalletCommit) {
      store.Write([&](StoreTx& tx) { mWallet.CommitInfo(tx, player(tx), params); });
      data = "{}";
    } else if (endpoint == api::kFacebookBind) {
      store.Write([&](StoreTx& tx) { data = mFacebook.Bind(tx, player(tx), params, now); });
    } else {  // api::kChangeUdid
      // The final branch has no test of its own and relies on IsKnownPath. An endpoint added to
      // kEndpoints without a branch above would end up here and run ChangeUdid.
      store.Write([&](StoreTx& tx) { mFacebook.ChangeUdid(tx, player(tx), udid); });
      data = "{}";
    }
    return Envelope(mContext, api::kOk, "ok", &data);
  } catch (const Refusal& refusal) {
    // An expired login is answered like any other refusal but kept out of the log.
    if (refusal.Code() != api::kLoginExpired) spdlog::info("{}: refused {}: {}", endpoint, refusal.Code(), refusal.what());
    return Envelope(mContext, refusal.Code(), refusal.what(), nullptr);
  } catch (const StoreError& e) {
    spdlog::error("{}: storage I/O error: {}", endpoint, e.what());
    // The client gets a fixed text; the details of the failure go only to the log.
    return Envelope(mContext, api::kServerError, "server error", nullptr, 500);
  } catch (const std::exception& e) {
    spdlog::error("{}: failed: {}", endpoint, e.what());
    return Envelope(mContext, api::kServerError, "server error", nullptr, 500);
  }
}

HttpReply GameApi::OpenWalletLink(const HttpRequest& request) const {
  const ParamDecode decoded = DecodeQuery(request.query);
  // A failed decode also yields end(), so the test below treats it like a missing code and
  // OpenLink gets an empty view.
  const auto code = decoded ? decoded.params.find("code") : decoded.params.end();
  std::string page;
  try {
    mContext.store.Write([&](StoreTx& tx) {
      page = mWallet.OpenLink(tx, code == decoded.params.end() ? std::string_view() : std::string_view(code->second));
    });
  } catch (const std::exception& e) {
    spdlog::error("wallet link: failed: {}", e.what());
    return {500, "The server failed; try the link again later.\n", "text/plain;charset=utf-8"};
  }
  return {200, page + "\n", "text/plain;charset=utf-8"};
}

}  // namespace pegfall::server
