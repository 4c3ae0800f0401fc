/*
 * Holds the rules the HTTP backends share, as free functions that keep no state. CheckRequest
 * walks through a request and returns the first problem it finds as text, or an empty string when
 * there is none. UrlPathForLog cuts a URL down to its path, and the name functions turn enum
 * values into text for messages. Text comparison ignores ASCII case for header names and URL
 * schemes alike.
 */
#include "engine/http/http_client.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

namespace {

bool SameText(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal takes only the start of `b` and would read
  // past its end if `b` were shorter.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values, which a signed char gives for bytes
           // from 0x80 up, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

/// Header names are RFC 9110 tokens; anything else could end the header early.
bool IsTokenChar(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

}  // namespace

const std::string* HttpResponse::Header(std::string_view name) const {
  for (const HttpHeader& h : headers)
    if (SameText(h.name, name)) return &h.value;
  return nullptr;
}

std::string_view HttpMethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Post: return "POST";
    case HttpMethod::Put: return "PUT";
    case HttpMethod::Delete: return "DELETE";
  }
  return "?";
}

std::string_view HttpFailureName(HttpFailure failure) {
  switch (failure) {
    case HttpFailure::None: return "none";
    case HttpFailure::Timeout: return "timeout";
    case HttpFailure::Network: return "network";
    case HttpFailure::Cancelled: return "cancelled";
    case HttpFailure::TooLarge: return "too large";
  }
  return "?";
}

std::string UrlPathForLog(std::string_view url) {
  std::size_t start = 0;
  if (std::size_t scheme = url.find("://"); scheme != std::string_view::npos) {
    // The authority (user, password, host, port) ends at the first of these.
    start = url.find_first_of("/?#", scheme + 3);
    if (start == std::string_view::npos || url[start] != '/') return "/";
  }
  std::string_view path = url.substr(start);
  path = path.substr(0, path.find_first_of("?#"));
  return path.empty() ? "/" : std::string(path);
}

std::string CheckRequest(const HttpRequest& request) {
  const std::string& url = request.url;
  std::size_t hostAt = 0;
  if (StartsWithNoCase(url, "http://"))
    hostAt = 7;
  else if (StartsWithNoCase(url, "https://"))
    hostAt = 8;
  else
    return "the URL must start with http:// or https://";
  if (hostAt == url.size() || std::string_view("/?#").find(url[hostAt]) != std::string_view::npos)
    return "the URL has no host";
  if (std::any_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        // Compared as unsigned, so bytes from 0x80 up pass instead of counting as negative and
        // therefore below 0x20.
        return u <= 0x20 || u == 0x7f;
      }))
    return "the URL contains a space or a control character";
  for (const HttpHeader& h : request.headers) {
    if (h.name.empty() || !std::all_of(h.name.begin(), h.name.end(), IsTokenChar))
      return "a header name is empty or not a token";
    // The length 3 is spelled out so that the NUL belongs to the set; a plain literal would end
    // before it.
    if (h.value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
      return "a header value contains a line break";
  }
  if (request.method == HttpMethod::Get && !request.body.empty()) return "a GET request carries no body";
  // NaN fails every comparison and would get past `<= 0` alone, so finiteness is tested as well.
  if (!std::isfinite(request.timeoutSeconds) || request.timeoutSeconds <= 0)
    return "the time-out must be a positive number of seconds";
  return {};
}

}  // namespace engine
