#pragma once
// What replaying one change of the client's log gives: the money and tokens
// it earned in the server's figures, or the reason it cannot have happened.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "server/game/api_protocol.h"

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

/// A change the server cannot book: the whole sync is refused with `Code()`
/// (api::kNoCause unless said otherwise: no ball, outcome, allowance or time
/// that allows it; api::kNoFunds; api::kBadCommand for a change the board never makes).
class ImpossibleChange : public std::runtime_error {
 public:
  explicit ImpossibleChange(const std::string& why, int code = api::kNoCause) : std::runtime_error(why), mCode(code) {}
  int Code() const { return mCode; }

 private:
  int mCode;
};

}  // namespace pegfall::server
