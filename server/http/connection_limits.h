#pragma once
// The limits that keep a listener answering when clients hold connections
// open: a cap on open connections (at the cap, the connection that has waited
// longest for its request is closed to make room, so silent and half-sent
// connections cannot shut honest ones out), and a budget for the memory that
// unfinished request bodies may hold. Both are shared by the I/O threads.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

namespace pegfall::server {

/// Open connections of one listener. A connection is *waiting* while it reads
/// a request; only waiting connections are closed to make room. Held by a
/// shared pointer: the tickets keep it alive while their connections wind down.
class ConnectionGate : public std::enable_shared_from_this<ConnectionGate> {
 public:
  using Close = std::function<void()>;
  class Ticket;

  explicit ConnectionGate(std::size_t maxConnections) : mMax(maxConnections) {}

  /// Admits a new connection (waiting for its first request); `close` shuts it
  /// from another thread if it must make room later. At the cap the
  /// longest-waiting connection is closed first; with none waiting, the new one
  /// is refused (an empty ticket).
  Ticket Admit(Close close);

  std::size_t Open() const;

 private:
  struct Entry {
    Close close;
    bool waiting = true;
    bool closing = false;  ///< closed to make room; leaves when its connection ends
  };
  void Release(std::list<Entry>::iterator entry);
  void SetWaiting(std::list<Entry>::iterator entry, bool waiting);

  const std::size_t mMax;
  mutable std::mutex mMutex;
  std::list<Entry> mEntries;  ///< oldest first; a connection that starts waiting again moves to the back
};

/// One admitted connection; leaves the gate when destroyed.
class ConnectionGate::Ticket {
 public:
  Ticket() = default;
  Ticket(Ticket&& other) noexcept;
  Ticket& operator=(Ticket&&) = delete;
  ~Ticket();

  explicit operator bool() const { return mGate != nullptr; }
  /// Reading a request (closable to make room) or busy with one (never closed).
  void Waiting(bool waiting);

 private:
  friend class ConnectionGate;
  Ticket(std::shared_ptr<ConnectionGate> gate, std::list<Entry>::iterator entry)
      : mGate(std::move(gate)), mEntry(entry) {}
  std::shared_ptr<ConnectionGate> mGate;
  std::list<Entry>::iterator mEntry;
};

/// Bytes that unfinished request bodies may hold together; a body that does
/// not fit is refused before it is read.
class BodyBudget {
 public:
  explicit BodyBudget(std::size_t bytes) : mLeft(bytes) {}

  /// Takes `bytes` from the budget; false (nothing taken) when they do not fit.
  bool Take(std::size_t bytes);
  void Give(std::size_t bytes);

 private:
  std::mutex mMutex;
  std::size_t mLeft;
};

}  // namespace pegfall::server
