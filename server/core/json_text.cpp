/*
 * Builds JSON text by appending to one string, with a stack of flags, one per open container,
 * deciding where commas go. Each value and each key first passes through BeforeValue, which reads
 * and updates that stack; Begin calls push a flag and End calls pop it, so the two must be paired
 * by the caller. Strings and keys are escaped by Quote, while Raw appends its text unchecked.
 */
#include "server/core/json_text.h"

namespace pegfall::server {

void JsonText::BeforeValue() {
  // A value right after its key takes no comma, since Key already placed the one before the pair.
  // For {"a":1,"b":2} the only comma comes from the second Key.
  if (mAfterKey) {
    mAfterKey = false;
    return;
  }
  if (!mHasItem.empty()) {
    if (mHasItem.back()) mText.push_back(',');
    mHasItem.back() = true;
  }
}

JsonText& JsonText::BeginObject() {
  BeforeValue();
  mHasItem.push_back(false);
  mText.push_back('{');
  return *this;
}

JsonText& JsonText::EndObject() {
  mHasItem.pop_back();
  mText.push_back('}');
  return *this;
}

JsonText& JsonText::BeginArray() {
  BeforeValue();
  mHasItem.push_back(false);
  mText.push_back('[');
  return *this;
}

JsonText& JsonText::EndArray() {
  mHasItem.pop_back();
  mText.push_back(']');
  return *this;
}

JsonText& JsonText::Key(std::string_view name) {
  BeforeValue();
  Quote(name);
  mText.push_back(':');
  mAfterKey = true;
  return *this;
}

JsonText& JsonText::String(std::string_view value) {
  BeforeValue();
  Quote(value);
  return *this;
}

namespace {

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t Utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xbf;
  // Leads 0x80 to 0xc1 and above 0xf5 start no valid sequence and end in the 0 below; `text` must
  // not be empty.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;   // no overlong forms
    if (lead == 0xed) high = 0x9f;  // no surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
  }
  return length;
}

}  // namespace

void JsonText::Quote(std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  mText.push_back('"');
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      mText.push_back('\\');
      mText.push_back(c);
    } else if (u < 0x20) {
      mText.append("\\u00");
      mText.push_back(kHex[u >> 4]);
      mText.push_back(kHex[u & 15]);
    } else if (u < 0x80) {
      mText.push_back(c);
    } else if (const std::size_t length = Utf8Length(value.substr(i)); length > 0) {
      mText.append(value.substr(i, length));
      // The loop's own ++i steps over the last byte of the sequence.
      i += length - 1;
    } else {
      mText.append("\\ufffd");  // a byte that is no UTF-8 cannot travel in JSON
    }
  }
  mText.push_back('"');
}

JsonText& JsonText::Int(std::int64_t value) {
  BeforeValue();
  mText.append(std::to_string(value));
  return *this;
}

JsonText& JsonText::Dollars(std::int64_t cents) {
  BeforeValue();
  const std::int64_t whole = cents / 100;
  const std::int64_t part = cents % 100 < 0 ? -(cents % 100) : cents % 100;
  // Division truncates toward zero, so -50 gives whole 0 and loses its sign, which is added here
  // for "-0.50"; -1234 gives -12 and keeps it, for "-12.34".
  if (cents < 0 && whole == 0) mText.push_back('-');
  mText.append(std::to_string(whole)).push_back('.');
  mText.push_back(static_cast<char>('0' + part / 10));
  mText.push_back(static_cast<char>('0' + part % 10));
  return *this;
}

JsonText& JsonText::Raw(std::string_view json) {
  BeforeValue();
  mText.append(json);
  return *this;
}

}  // namespace pegfall::server
