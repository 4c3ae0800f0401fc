/*
 * Binds a verified Facebook account to a game account and lets a device move between game
 * accounts. Bind looks up the verified id first: unknown ids are bound to the caller, while an id
 * held by another player yields a login token for that player's account. ChangeUdid then lets a
 * bound account take over the device's guest login, and LoginJson reports the binding at login.
 */
#include "server/game/facebook_service.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "server/auth/digest.h"
#include "server/game/api_protocol.h"
#include "server/game/refusal.h"

namespace pegfall::server {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kMaxName = 256;
constexpr std::size_t kMaxPicture = 2048;

// The limit is inclusive and counts bytes; an empty value passes.
std::string Text(const ParamMap& params, const char* name, std::size_t limit) {
  const auto found = params.find(name);
  if (found == params.end()) throw Refusal(api::kBadParameters, std::string("\"") + name + "\" is missing");
  if (found->second.size() > limit) throw Refusal(api::kBadParameters, std::string("\"") + name + "\" is too long");
  return found->second;
}

Json Info(const FacebookBinding& b) {
  return Json{{"business_id", b.businessId}, {"name", b.name}, {"picture", b.picture}};
}

// Compact output. Invalid UTF-8 in a name is replaced, where the library's default would throw.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

// The verifier may be null when Facebook is not configured; Bind then refuses.
FacebookService::FacebookService(const GameContext& context)
    : mContext(context), mVerifier(MakeFacebookVerifier(context.config.facebook)) {}

std::string FacebookService::Bind(StoreTx& tx, const Account& account, const ParamMap& params, std::int64_t now) const {
  if (!mVerifier) throw Refusal(api::kNotAvailable, "Facebook binding is not configured");
  const std::string answer = Text(params, "business_id", kMaxName);
  const std::string name = Text(params, "name", kMaxName);
  const std::string picture = Text(params, "picture", kMaxPicture);
  // Lookups and the binding use the id the verifier returns, not the text the client sent.
  const std::optional<std::string> facebookId = mVerifier->Verify(answer);
  if (!facebookId) throw Refusal(api::kFacebookUnverified, "the Facebook sign-in cannot be verified");

  // For the caller's own binding the stored name and picture are returned; those just sent are not
  // saved.
  if (std::optional<FacebookBinding> bound = tx.FindFacebook(*facebookId)) {
    if (bound->userId == account.userId) return Dump(Json{{"bind", "1"}, {"info", Info(*bound)}});
    // Another game account's: a token of it for this device is the way over.
    const std::string token = RandomHex(32);
    const std::string& udid = params.find("udid")->second;
    // Only the token's hash is stored; the clear token exists just in this reply.
    tx.InsertToken(Sha256Hex(token), {bound->userId, udid, now + mContext.config.security.tokenLifetimeSeconds});
    spdlog::info("player {}: Facebook account belongs to player {}; switch offered", account.userId, bound->userId);
    return Dump(Json{{"bind", "0"}, {"exist", {{"user_id", std::to_string(bound->userId)}, {"authorization", token}}}});
  }
  // Reached when the Facebook account is free. A game account holds one binding, so a second is
  // refused instead of replacing the first.
  if (tx.FacebookOf(account.userId)) {
    throw Refusal(api::kFacebookBoundElsewhere, "this game account is bound to another Facebook account");
  }
  const FacebookBinding binding{*facebookId, account.userId, name, picture, now};
  tx.BindFacebook(binding);
  spdlog::info("player {}: Facebook account bound", account.userId);
  return Dump(Json{{"bind", "1"}, {"info", Info(binding)}});
}

void FacebookService::ChangeUdid(StoreTx& tx, const Account& account, std::string_view udid) const {
  if (!tx.FacebookOf(account.userId)) {
    throw Refusal(api::kFacebookUnbound, "only an account bound to Facebook takes over a device");
  }
  tx.MoveUdid(account.userId, udid);
  spdlog::info("player {}: now this device's account", account.userId);
}

// Needs no verifier, so existing bindings are still reported when Facebook is not configured.
std::optional<std::string> FacebookService::LoginJson(StoreTx& tx, std::int64_t userId) {
  std::optional<FacebookBinding> bound = tx.FacebookOf(userId);
  if (!bound) return std::nullopt;
  return Dump(Info(*bound));
}

}  // namespace pegfall::server
