#pragma once
// What replaying one change of the client's log gives: the money and tokens
// it earned in the server's figures, or the reason it cannot have happened.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace pegfall::server {

/// Earned (negative: spent) by one change or a run of them.
struct Earned {
  std::int64_t cents = 0;
  std::int64_t chips = 0;

  Earned& operator+=(const Earned& other) {
    cents += other.cents;
    chips += other.chips;
    return *this;
  }
};

/// A change that the server's state rules out; the whole sync is refused.
class ImpossibleChange : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pegfall::server
