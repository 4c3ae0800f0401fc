#include "server/game/contacts.h"

#include <algorithm>
#include <regex>

namespace pegfall::server {

std::string EmailAddress(std::string_view text) {
  // The client's pattern; bounded first so the expression never sees long input.
  static const std::regex kPattern(R"(^\s*([A-Za-z0-9_-]+(\.\w+)*@(\w+\.)+\w{2,5})\s*$)");
  if (text.size() > 254) return {};
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_match(text.begin(), text.end(), match, kPattern)) return {};
  return match[1].str();
}

bool IsPhoneNumber(std::string_view text) {
  if (text.size() < 8 || text.size() > 16 || text[0] != '+') return false;
  return std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace pegfall::server
