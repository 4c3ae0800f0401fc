#pragma once
// The game's own wallet: an e-mail address confirmed by a link the server
// mails, then the holder's name, birth date and postal address. Confirming
// (by the link, or by the operator) leaves a "zorbo_validate_email" message
// for the client; the login reply carries the wallet's state.
#include <cstdint>
#include <optional>
#include <string>

#include "server/auth/request_params.h"
#include "server/game/codes.h"
#include "server/game/game_context.h"

namespace pegfall::server {

class WalletService {
 public:
  WalletService(const GameContext& context, const Codes& codes) : mContext(context), mCodes(codes) {}

  /// "zorbo/register": a new address, unconfirmed, and its link mailed.
  void Register(StoreTx& tx, const Account& account, const ParamMap& params) const;
  /// "zorbo/resend": the link again for the unconfirmed address.
  void Resend(StoreTx& tx, const Account& account) const;
  /// "zorbo/commit/info": the holder's details; the wallet is ready.
  void CommitInfo(StoreTx& tx, const Account& account, const ParamMap& params) const;
  /// The mailed link was opened: the page to show.
  std::string OpenLink(StoreTx& tx, std::string_view code) const;

  /// {"email", "validate", "account_ready"} for the login reply; nothing without a wallet.
  static std::optional<std::string> LoginJson(StoreTx& tx, std::int64_t userId);
  /// Confirms the player's address (the link, or the operator by hand); false without one.
  static bool Confirm(StoreTx& tx, std::int64_t userId, std::int64_t now);

 private:
  void MailLink(StoreTx& tx, const Account& account, const std::string& email, std::int64_t now) const;

  const GameContext& mContext;
  const Codes& mCodes;
};

}  // namespace pegfall::server
