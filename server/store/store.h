#pragma once
// pegfall-server's storage, behind one interface: accounts and login tokens,
// each player's authoritative game state, the sync log keyed by change range,
// the money ledger and balances, discrepancy records, messages and ad records.
// Backends live in folders of their own (sqlite/).
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/cash_store.h"

namespace pegfall::server {

struct NewAccount {
  std::string udid;
  std::int64_t createdAt = 0;
  std::string country;
  std::string countryCode;
  std::string abtestTags;  ///< JSON object text
  std::string upgradeInfo;  ///< the device's local progress offered at its first login, as sent; not booked
};

struct Account {
  std::int64_t userId = 0;
  std::string udid;
  std::int64_t createdAt = 0;
  std::string country;
  std::string countryCode;
  int loginDays = 0;
  std::int64_t lastLoginDay = 0;  ///< game day of the last counted login
  bool isOrganic = true;
  std::string mediaSource;
  std::string idfa;
  std::string appsflyerId;
  std::string timezone;
  std::string language;
  std::string deviceInfo;
  std::string abtestTags;
};

/// A Facebook account bound to a game account: one each way.
struct FacebookBinding {
  std::string businessId;  ///< the verified Facebook id
  std::int64_t userId = 0;
  std::string name;
  std::string picture;
  std::int64_t boundAt = 0;
};

struct TokenRecord {
  std::int64_t userId = 0;
  std::string udid;  ///< the device the token was issued to
  std::int64_t expiresAt = 0;
};

struct StoredState {
  std::int64_t lastChange = 0;  ///< the player's last applied change number
  std::string state;            ///< WritePlayerState text
};

/// One applied sync: the change range it booked and what was claimed and booked.
struct SyncRecord {
  std::int64_t userId = 0;
  std::int64_t changeBegin = 0;  ///< first change applied by this sync
  std::int64_t changeEnd = 0;
  std::string command;      ///< the applied part of the command, as changes of the log
  std::string moneyClaim;   ///< "money_change" as sent
  std::string chipsClaim;   ///< "chips_change" as sent
  std::int64_t bookedCents = 0;
  std::int64_t bookedChips = 0;
  std::int64_t receivedAt = 0;
};

/// An immutable entry of the money ledger; balances are their sum.
struct LedgerEntry {
  std::int64_t entryId = 0;
  std::int64_t userId = 0;
  std::int64_t changeBegin = 0;
  std::int64_t changeEnd = 0;
  std::int64_t cents = 0;
  std::int64_t chips = 0;
  std::string reason;
  std::int64_t createdAt = 0;
};

struct Balance {
  std::int64_t cents = 0;
  std::int64_t chips = 0;
};

/// A client claim that differs from the server's figure, kept for the operator.
struct Discrepancy {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  std::int64_t changeBegin = 0;
  std::int64_t changeEnd = 0;
  std::string kind;  ///< "money", "chips", a queue name, "balls_added", ...
  std::string claimed;
  std::string computed;
  std::int64_t createdAt = 0;
};

/// A sync batch the server refused, kept for the operator.
struct RefusalRecord {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  std::int64_t changeBegin = 0;
  std::int64_t changeEnd = 0;
  std::int64_t change = 0;  ///< the change at fault; 0 when the batch as a whole was refused
  int code = 0;
  std::string reason;
  std::int64_t createdAt = 0;
};

struct Message {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  std::string type;  ///< "upload_pic" (gift), "cash_failed_return", "zorbo_validate_email"
  std::string data;  ///< JSON object text
  std::string ref;   ///< the cash id of a cash-out return; empty otherwise
  std::int64_t createdAt = 0;
  std::int64_t markedAt = 0;  ///< 0 until the client marked it read
  std::int64_t paidAt = 0;    ///< 0 until its amount was booked
};

/// An ad shown to a player, reported by "sync/otherAd".
struct AdReport {
  std::int64_t userId = 0;
  int type = 0;
  std::string networkId;
  std::string networkName;
  std::int64_t reportedAt = 0;
};

/// Ad revenue reported to the administration server ("/api/ad_worth").
struct AdRevenue {
  std::string afId;
  std::string bundleId;
  std::string networkId;
  std::string adSource;
  std::string type;
  std::string revenue;  ///< decimal text as sent
  std::int64_t reportedAt = 0;
};

/// The numbers drawn on one game day, made once at its draw time and never changed.
struct LottoDrawRecord {
  std::int64_t day = 0;  ///< game day number
  std::string numbers;   ///< five main numbers and the lucky number, "3.17.25.40.58.12"
  std::int64_t madeAt = 0;
};

/// A player's ticket for one draw as the last sync left it (the operator's view).
struct LottoTicketRecord {
  std::int64_t day = 0;
  std::int64_t userId = 0;
  std::string numbers;  ///< as LottoDrawRecord; main number 1 is the extra number of a second chance
  bool settled = false;
  bool secondChance = false;
  std::int64_t paidChips = 0;
  std::int64_t paidCents = 0;
  std::int64_t updatedAt = 0;
};

/// Every balance together: what the ledger holds in all.
struct LedgerTotals {
  std::int64_t players = 0;  ///< players with a balance
  std::int64_t cents = 0;
  std::int64_t chips = 0;
};

struct PlayerSummary {
  std::int64_t userId = 0;
  std::string udid;
  std::int64_t createdAt = 0;
  int loginDays = 0;
  std::int64_t lastChange = 0;
  Balance balance;
  std::int64_t discrepancies = 0;
};

/// The operations of one transaction. Every call runs a prepared statement.
class StoreTx {
 public:
  virtual ~StoreTx() = default;

  virtual std::optional<Account> FindAccount(std::int64_t userId) = 0;
  virtual std::optional<Account> FindAccountByUdid(std::string_view udid) = 0;
  virtual std::int64_t CreateAccount(const NewAccount& account) = 0;
  virtual void UpdateLogin(std::int64_t userId, int loginDays, std::int64_t lastLoginDay, std::string_view timezone,
                           std::string_view language, std::string_view deviceInfo) = 0;
  virtual void UpdateAttribution(std::int64_t userId, std::string_view idfa, std::string_view appsflyerId) = 0;
  virtual void UpdateOrganic(std::int64_t userId, bool isOrganic, std::string_view mediaSource) = 0;

  virtual std::optional<FacebookBinding> FindFacebook(std::string_view businessId) = 0;
  virtual std::optional<FacebookBinding> FacebookOf(std::int64_t userId) = 0;
  /// Throws StoreError when either side is bound already.
  virtual void BindFacebook(const FacebookBinding& binding) = 0;
  /// Gives `userId` the device id `udid`; the account holding it now, if any, takes `userId`'s.
  virtual void MoveUdid(std::int64_t userId, std::string_view udid) = 0;

  virtual void InsertToken(std::string_view tokenHash, const TokenRecord& token) = 0;
  virtual std::optional<TokenRecord> FindToken(std::string_view tokenHash) = 0;
  virtual void ExtendToken(std::string_view tokenHash, std::int64_t expiresAt) = 0;
  virtual void DeleteExpiredTokens(std::int64_t userId, std::int64_t now) = 0;
  /// Every token of the player that was issued to device `udid`.
  virtual void DeleteDeviceTokens(std::int64_t userId, std::string_view udid) = 0;

  /// Notes one login event (`kind`: what is limited, `key`: a device id or an
  /// address) at `at` and forgets those of the same kind and key before `since`.
  virtual void NoteLoginEvent(std::string_view kind, std::string_view key, std::int64_t at, std::int64_t since) = 0;
  /// Events of `kind` and `key` at or after `since`.
  virtual std::int64_t CountLoginEvents(std::string_view kind, std::string_view key, std::int64_t since) = 0;

  virtual std::optional<StoredState> LoadState(std::int64_t userId) = 0;
  virtual void SaveState(std::int64_t userId, const StoredState& state) = 0;

  virtual void AppendSync(const SyncRecord& record) = 0;
  virtual std::vector<SyncRecord> SyncLog(std::int64_t userId) = 0;
  /// Appends the entry and moves the player's balance by it.
  virtual void AppendLedger(const LedgerEntry& entry) = 0;
  virtual std::vector<LedgerEntry> Ledger(std::int64_t userId) = 0;
  virtual Balance GetBalance(std::int64_t userId) = 0;
  /// The sum of the player's ledger entries (what GetBalance must equal).
  virtual Balance LedgerSum(std::int64_t userId) = 0;

  virtual void AddDiscrepancy(const Discrepancy& discrepancy) = 0;
  /// Newest first; all players when `userId` is empty.
  virtual std::vector<Discrepancy> Discrepancies(std::optional<std::int64_t> userId, int limit) = 0;

  /// Records a refusal once: the same batch refused again with the same code adds nothing.
  virtual void AddRefusal(const RefusalRecord& refusal) = 0;
  /// Newest first; all players when `userId` is empty.
  virtual std::vector<RefusalRecord> Refusals(std::optional<std::int64_t> userId, int limit) = 0;

  virtual std::int64_t AddMessage(const Message& message) = 0;
  /// The player's messages not yet marked read, oldest first.
  virtual std::vector<Message> UnreadMessages(std::int64_t userId) = 0;
  /// False when the player has no such message. Marking twice keeps the first time.
  virtual bool MarkMessage(std::int64_t userId, std::int64_t messageId, std::int64_t at) = 0;
  /// The player's messages of `type` whose amount is not yet booked, oldest first.
  virtual std::vector<Message> UnpaidMessages(std::int64_t userId, std::string_view type) = 0;
  virtual void MarkMessagePaid(std::int64_t messageId, std::int64_t at) = 0;

  virtual void AddAdReport(const AdReport& report) = 0;
  virtual void AddAdRevenue(const AdRevenue& revenue) = 0;
  virtual std::int64_t CountAdRevenue() = 0;

  virtual std::vector<PlayerSummary> Players(int limit, int offset) = 0;
  virtual LedgerTotals Totals() = 0;

  /// A trivial query of a table; throws StoreError unless the database answers.
  virtual void Ping() = 0;
  /// The seed every node draws outcomes from: the first one offered is kept
  /// (whichever node opened the database first) and returned from then on.
  virtual std::uint64_t SharedSeed(std::uint64_t offered) = 0;

  /// Stores a draw unless its day has one already (the first one made stays).
  virtual void InsertLottoDraw(const LottoDrawRecord& draw) = 0;
  /// The stored draws of days `fromDay` and later, oldest first.
  virtual std::vector<LottoDrawRecord> LottoDraws(std::int64_t fromDay) = 0;
  /// Inserts or replaces the player's ticket of its day.
  virtual void SaveLottoTicket(const LottoTicketRecord& ticket) = 0;
  /// Every ticket of game day `day`, by user id.
  virtual std::vector<LottoTicketRecord> LottoTickets(std::int64_t day) = 0;

  /// The cash-out tables, in this same transaction.
  virtual CashTx& Cash() = 0;
};

class Store {
 public:
  /// Hears how long each commit took, in seconds; called on the committing thread.
  using CommitListener = std::function<void(double seconds)>;

  virtual ~Store() = default;
  /// Runs `work` as one transaction and returns once it is durable. An
  /// exception from `work` undoes everything it wrote and is rethrown here.
  virtual void Write(const std::function<void(StoreTx&)>& work) = 0;
  /// Runs `work` on a consistent snapshot; `work` must not write.
  virtual void Read(const std::function<void(StoreTx&)>& work) = 0;

  /// Set before the first Write (the metrics' commit times).
  void SetCommitListener(CommitListener listener) { mCommitListener = std::move(listener); }

 protected:
  void Committed(double seconds) const {
    if (mCommitListener) mCommitListener(seconds);
  }

 private:
  CommitListener mCommitListener;
};

/// The store could not do its work (disk full, database broken, ...).
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pegfall::server
