#pragma once
// Writes JSON text straight into a string, for the replies sent with every
// sync and login: a document built first and dumped after costs several times
// more. Keys and values are written in the order given; commas are placed here.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pegfall::server {

class JsonText {
 public:
  JsonText& BeginObject();
  JsonText& EndObject();
  JsonText& BeginArray();
  JsonText& EndArray();
  JsonText& Key(std::string_view name);
  JsonText& String(std::string_view value);  ///< escaped as JSON needs; UTF-8 passes through
  JsonText& Int(std::int64_t value);
  /// Money as a number of dollars with two decimals ("12.34", "-0.50").
  JsonText& Dollars(std::int64_t cents);
  /// A value that is already JSON text.
  JsonText& Raw(std::string_view json);

  const std::string& Text() const { return mText; }
  std::string Take() { return std::move(mText); }

 private:
  void BeforeValue();
  void Quote(std::string_view value);

  std::string mText;
  std::vector<bool> mHasItem;  ///< per open container: something was written in it
  bool mAfterKey = false;
};

}  // namespace pegfall::server
