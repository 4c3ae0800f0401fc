#pragma once
// A request the server declines, with its envelope code and a message for the
// reply. Thrown inside a store transaction it undoes everything the
// transaction wrote.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace pegfall::server {

class Refusal : public std::runtime_error {
 public:
  Refusal(int code, const std::string& message) : std::runtime_error(message), mCode(code) {}
  int Code() const { return mCode; }

 private:
  int mCode;
};

/// Which part of a sync batch was refused: its change range and the change at fault (0: none in particular).
struct RefusedChanges {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  std::int64_t change = 0;
};

/// A sync batch refused for what it holds (codes 1200–1299). It is recorded for
/// the operator in a transaction of its own, since the refused one is undone.
class BatchRefusal : public Refusal {
 public:
  BatchRefusal(int code, const std::string& message, RefusedChanges changes) : Refusal(code, message), mChanges(changes) {}
  const RefusedChanges& Changes() const { return mChanges; }

 private:
  RefusedChanges mChanges;
};

}  // namespace pegfall::server
