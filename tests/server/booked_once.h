#pragma once
// What a sync load against real server processes must leave in the database
// for each device, however the servers died and came back: its syncs booked
// each change range once and in order, each with its one ledger entry, the
// balance exactly what the batches up to the stored change earned, the
// ledger's sum that balance, and no discrepancy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/store/store.h"
#include "server/testing/session_player.h"

namespace pegfall::server::test {

/// Checks one device's books; `sent` is every batch it sent, `confirmedEnd`
/// the last change a server acknowledged. Returns the player's stored last change.
inline std::int64_t ExpectBookedOnce(StoreTx& tx, const std::string& udid, const std::vector<testing::Batch>& sent,
                                     int confirmedEnd) {
  const std::optional<Account> account = tx.FindAccountByUdid(udid);
  EXPECT_TRUE(account) << udid;
  if (!account) return 0;
  const std::int64_t last = tx.LoadState(account->userId)->lastChange;
  const std::vector<SyncRecord> log = tx.SyncLog(account->userId);
  const std::vector<LedgerEntry> ledger = tx.Ledger(account->userId);
  EXPECT_EQ(log.size(), ledger.size()) << udid;
  std::int64_t next = 1;
  for (std::size_t i = 0; i < log.size() && i < ledger.size(); ++i) {
    EXPECT_EQ(log[i].changeBegin, next) << udid;
    EXPECT_EQ(ledger[i].changeBegin, log[i].changeBegin) << udid;
    EXPECT_EQ(ledger[i].changeEnd, log[i].changeEnd) << udid;
    EXPECT_EQ(ledger[i].cents, log[i].bookedCents) << udid;
    EXPECT_EQ(ledger[i].chips, log[i].bookedChips) << udid;
    next = log[i].changeEnd + 1;
  }
  EXPECT_EQ(last, next - 1) << udid;
  EXPECT_GE(last, confirmedEnd) << udid << ": an acknowledged sync was lost";
  // Exactly the batches up to the stored change were booked, each whole.
  Balance expected;
  for (const testing::Batch& b : sent) {
    if (b.end <= last) {
      expected.cents += b.cents;
      expected.chips += b.chips;
    }
  }
  const Balance balance = tx.GetBalance(account->userId);
  const Balance sum = tx.LedgerSum(account->userId);
  EXPECT_EQ(balance.cents, expected.cents) << udid;
  EXPECT_EQ(balance.chips, expected.chips) << udid;
  EXPECT_EQ(sum.cents, balance.cents) << udid;
  EXPECT_EQ(sum.chips, balance.chips) << udid;
  EXPECT_TRUE(tx.Discrepancies(account->userId, 10).empty()) << udid;
  return last;
}

}  // namespace pegfall::server::test
