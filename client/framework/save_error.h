#pragma once
#include <stdexcept>

/// A save that could not be written, or a save file that exists but cannot be
/// read, decrypted or parsed. The file is left as it was.
class SaveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
