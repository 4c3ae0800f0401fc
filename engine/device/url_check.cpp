/*
 * Vets a URL step by step and returns the reason of the first check that fails, or an empty string
 * when all pass. Characters come first, then the scheme against a fixed list, then what follows
 * it.
 */
#include "engine/device/url_check.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {

namespace {

constexpr std::array<std::string_view, 4> kSchemes = {"http", "https", "mailto", "market"};

bool SchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

}  // namespace

std::string CheckUrl(std::string_view url) {
  if (url.empty()) return "the URL is empty";
  for (char c : url) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == ' ') return "the URL contains a space";
    if (byte < 0x20 || byte == 0x7f) return "the URL contains a control character";
  }
  std::size_t colon = url.find(':');
  // A scheme starts with a letter, so "3d:x" and ":x" both end here.
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])) ||
      !std::all_of(url.begin(), url.begin() + colon, SchemeChar))
    return "the URL has no scheme";
  std::string scheme = Lower(url.substr(0, colon));
  if (std::find(kSchemes.begin(), kSchemes.end(), scheme) == kSchemes.end())
    return "the scheme \"" + scheme + "\" is not allowed";
  std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    if (!rest.starts_with("//")) return "the URL has no host";
    // The host ends at the first '/', '?' or '#': "//a.com/x" finds 7 and takes 5 characters. With
    // none of them, npos - 2 is still huge and substr stops at the end.
    std::string_view host = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    if (host.empty()) return "the URL has no host";
  } else if (rest.empty()) {
    return "the URL has nothing after its scheme";
  }
  return {};
}

}  // namespace engine
