#pragma once
// The store's cash-out part: the cash-outs with their holds, the one-time
// codes sent by SMS and e-mail (kept only as hashes), the wallet accounts,
// and the outbox of mails and SMS waiting for delivery or for the operator.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pegfall::server {

/// Where a cash-out stands; the numbers are those the client's history shows.
enum class CashStatus : int { Pending = 1, Settled = 3, Failed = 4 };

/// The currency a cash-out's price was held in ("freeze_type").
enum class CashCurrency : int { Dollars = 1, Tokens = 2, Socks = 5 };

struct CashOut {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  std::int64_t cashId = 0;  ///< the catalogue item
  std::string name;
  std::string outAmount;  ///< dollars paid out, as the catalogue says
  CashCurrency currency = CashCurrency::Dollars;
  std::int64_t held = 0;  ///< cents, tokens or socks taken from the player
  std::string phone;
  std::string address;
  std::string requestKey;  ///< what makes a resent request the same cash-out
  CashStatus status = CashStatus::Pending;
  std::string reference;  ///< the payment's reference, once settled
  std::int64_t createdAt = 0;
  std::int64_t closedAt = 0;  ///< when settled or failed
};

/// A one-time code: an SMS code for a phone, or an e-mail confirmation link.
struct VerificationCode {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  std::string channel;  ///< "sms" or "mail"
  std::string target;   ///< the phone number or e-mail address it was sent to
  std::string codeHash;
  std::int64_t createdAt = 0;
  std::int64_t expiresAt = 0;
  int checks = 0;
  std::int64_t usedAt = 0;  ///< 0 until a submission took it
};

struct Wallet {
  std::int64_t userId = 0;
  std::string email;
  bool validated = false;
  bool ready = false;    ///< name, birth date and postal address accepted
  std::string details;  ///< those details as a JSON object text
  std::int64_t updatedAt = 0;
};

struct OutboxEntry {
  std::int64_t id = 0;
  std::string channel;  ///< "mail" or "sms"
  std::string recipient;
  std::string subject;
  std::string body;
  std::int64_t createdAt = 0;
  std::int64_t sentAt = 0;  ///< 0 while waiting
  int attempts = 0;
  std::string lastError;
};

/// The cash-out operations of one store transaction; every call a prepared statement.
class CashTx {
 public:
  virtual ~CashTx() = default;

  virtual std::int64_t AddCashOut(const CashOut& cashOut) = 0;
  virtual std::optional<CashOut> FindCashOut(std::int64_t id) = 0;
  virtual std::optional<CashOut> FindCashOutByKey(std::int64_t userId, std::string_view requestKey) = 0;
  /// The player's cash-outs, oldest first.
  virtual std::vector<CashOut> CashOuts(std::int64_t userId) = 0;
  /// Every player's cash-outs in `status`, oldest first.
  virtual std::vector<CashOut> CashOutsIn(CashStatus status, int limit) = 0;
  /// Moves a pending cash-out on; false when it is not pending.
  virtual bool CloseCashOut(std::int64_t id, CashStatus status, std::string_view reference, std::int64_t at) = 0;
  /// Cash-outs of catalogue item `cashId` not failed: what the item's stock has lost.
  virtual std::int64_t CountLiveCashOuts(std::int64_t cashId) = 0;

  virtual std::int64_t AddCode(const VerificationCode& code) = 0;
  /// The newest code sent to `target` on `channel` for the player.
  virtual std::optional<VerificationCode> LatestCode(std::int64_t userId, std::string_view channel,
                                                     std::string_view target) = 0;
  virtual std::optional<VerificationCode> FindCodeByHash(std::string_view channel, std::string_view codeHash) = 0;
  /// Codes sent to `target` on `channel` since `since`, by any player.
  virtual int CountCodesSince(std::string_view channel, std::string_view target, std::int64_t since) = 0;
  virtual void CountCheck(std::int64_t codeId) = 0;
  virtual void UseCode(std::int64_t codeId, std::int64_t at) = 0;

  virtual std::optional<Wallet> FindWallet(std::int64_t userId) = 0;
  /// Another player's wallet with this confirmed address.
  virtual std::optional<Wallet> FindValidatedWallet(std::string_view email) = 0;
  virtual void SaveWallet(const Wallet& wallet) = 0;

  virtual std::int64_t AddOutbox(const OutboxEntry& entry) = 0;
  /// Waiting entries, oldest first.
  virtual std::vector<OutboxEntry> PendingOutbox(int limit) = 0;
  /// Newest first.
  virtual std::vector<OutboxEntry> Outbox(int limit) = 0;
  /// Takes a waiting entry for delivery until `until`, so that no other node
  /// sends it meanwhile; false when it was delivered or another holds it past `now`.
  virtual bool ClaimOutbox(std::int64_t id, std::int64_t now, std::int64_t until) = 0;
  /// Delivered: the body (it may hold a code) is dropped.
  virtual void MarkSent(std::int64_t id, std::int64_t at) = 0;
  /// A failed attempt; the entry is free for the next round again.
  virtual void MarkAttempt(std::int64_t id, std::string_view error) = 0;
};

}  // namespace pegfall::server
