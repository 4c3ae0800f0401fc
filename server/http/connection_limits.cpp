/*
 * Keeps a mutex-guarded list of admitted connections and a separately guarded count of free body
 * bytes. Admit hands out a ticket pointing at its list entry; the ticket reports waiting or busy
 * and removes the entry when destroyed.
 */
#include "server/http/connection_limits.h"

#include <utility>

namespace pegfall::server {

ConnectionGate::Ticket ConnectionGate::Admit(Close close) {
  Close victim;
  std::list<Entry>::iterator admitted;
  {
    std::lock_guard lock(mMutex);
    if (mEntries.size() >= mMax) {
      auto oldest = mEntries.begin();
      while (oldest != mEntries.end() && (!oldest->waiting || oldest->closing)) ++oldest;
      if (oldest == mEntries.end()) return Ticket();
      // The entry stays until its own ticket goes, so the list can briefly exceed mMax; the mark
      // keeps the next Admit from picking the same victim.
      oldest->closing = true;
      victim = oldest->close;
    }
    mEntries.push_back({std::move(close)});
    admitted = std::prev(mEntries.end());
  }
  // Runs after the lock is released, so a callback that leads back into the gate cannot deadlock.
  if (victim) victim();
  return Ticket(shared_from_this(), admitted);
}

std::size_t ConnectionGate::Open() const {
  std::lock_guard lock(mMutex);
  return mEntries.size();
}

void ConnectionGate::Release(std::list<Entry>::iterator entry) {
  std::lock_guard lock(mMutex);
  mEntries.erase(entry);
}

void ConnectionGate::SetWaiting(std::list<Entry>::iterator entry, bool waiting) {
  std::lock_guard lock(mMutex);
  entry->waiting = waiting;
  // splice relinks the node without invalidating the iterator the ticket holds.
  if (waiting) mEntries.splice(mEntries.end(), mEntries, entry);
}

// The moved-from ticket is left with a null gate, so only one ticket releases the entry.
ConnectionGate::Ticket::Ticket(Ticket&& other) noexcept : mGate(std::move(other.mGate)), mEntry(other.mEntry) {}

ConnectionGate::Ticket::~Ticket() {
  if (mGate != nullptr) mGate->Release(mEntry);
}

void ConnectionGate::Ticket::Waiting(bool waiting) {
  if (mGate != nullptr) mGate->SetWaiting(mEntry, waiting);
}

bool BodyBudget::Take(std::size_t bytes) {
  std::lock_guard lock(mMutex);
  if (bytes > mLeft) return false;
  mLeft -= bytes;
  return true;
}

void BodyBudget::Give(std::size_t bytes) {
  std::lock_guard lock(mMutex);
  mLeft += bytes;
}

}  // namespace pegfall::server
