#pragma once
// A request the server declines, with its envelope code and a message for the
// reply. Thrown inside a store transaction it undoes everything the
// transaction wrote.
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

}  // namespace pegfall::server
