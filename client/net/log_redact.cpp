#include "client/net/log_redact.h"

#include <array>
#include <cstddef>

namespace net {
namespace {

constexpr std::array<std::string_view, 4> kSecretNames{"authorization", "signature", "token", "auth"};
constexpr std::string_view kMask = "***";

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool NameAt(std::string_view text, std::size_t at, std::string_view name) {
  if (text.size() - at < name.size()) return false;
  for (std::size_t k = 0; k < name.size(); ++k)
    if (Lower(text[at + k]) != name[k]) return false;
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

/// End of a value quoted by `backslashes` backslashes and a quote, starting
/// at `from` (just past the opening quote): the position of the closing
/// sequence, or the text's end when it never closes.
std::size_t QuotedEnd(std::string_view text, std::size_t from, std::size_t backslashes) {
  if (backslashes == 0) {
    for (std::size_t i = from; i < text.size(); ++i) {
      if (text[i] == '\\') {
        ++i;
      } else if (text[i] == '"') {
        return i;
      }
    }
    return text.size();
  }
  // Inside embedded JSON text: the closer is exactly that many backslashes and a quote.
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] != '"') continue;
    std::size_t run = 0;
    while (run < i - from && text[i - 1 - run] == '\\') ++run;
    if (run == backslashes) return i - backslashes;
  }
  return text.size();
}

std::size_t BareEnd(std::string_view text, std::size_t from) {
  static constexpr std::string_view kStops = "&,;}] \t\r\n\"\\";
  std::size_t end = text.find_first_of(kStops, from);
  return end == std::string_view::npos ? text.size() : end;
}

/// When a sensitive field's name ends at `nameEnd`, the range of its value.
bool FindValue(std::string_view text, std::size_t nameEnd, std::size_t& valueBegin, std::size_t& valueEnd) {
  std::size_t i = nameEnd;
  while (i < text.size() && (text[i] == '"' || text[i] == '\\')) ++i;  // the name's closing quote
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i >= text.size() || (text[i] != ':' && text[i] != '=')) return false;
  ++i;
  while (i < text.size() && IsBlank(text[i])) ++i;
  std::size_t backslashes = 0;
  while (i + backslashes < text.size() && text[i + backslashes] == '\\') ++backslashes;
  if (i + backslashes < text.size() && text[i + backslashes] == '"') {
    valueBegin = i + backslashes + 1;
    valueEnd = QuotedEnd(text, valueBegin, backslashes);
  } else {
    valueBegin = i;
    valueEnd = BareEnd(text, i);
  }
  return true;
}

}  // namespace

std::string RedactForLog(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;  // text before this position is in `out`
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && IsWordChar(text[i - 1])) continue;
    for (std::string_view name : kSecretNames) {
      if (!NameAt(text, i, name)) continue;
      std::size_t nameEnd = i + name.size();
      if (nameEnd < text.size() && IsWordChar(text[nameEnd])) continue;
      std::size_t valueBegin = 0, valueEnd = 0;
      if (!FindValue(text, nameEnd, valueBegin, valueEnd)) continue;
      if (valueEnd > copied && valueEnd > valueBegin) {
        if (valueBegin >= copied) {
          out.append(text.substr(copied, valueBegin - copied));
          out.append(kMask);
        }  // else it began inside a value masked already: hide the rest with it
        copied = valueEnd;
      }
      // Scanning goes on inside the value: what looks like a value there may
      // be a field of its own that a broken quote swallowed.
      i = nameEnd - 1;
      break;
    }
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace net
