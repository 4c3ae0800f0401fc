/*
 * Works out which address a request came from, using the socket's peer and the forwarded header.
 * Addresses are turned into canonical text first, because trust is decided by plain string
 * comparison with the configured list.
 */
#include "server/http/client_address.h"

#include <arpa/inet.h>

#include <algorithm>

namespace pegfall::server {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool Trusted(std::string_view address, const std::vector<std::string>& trustedProxies) {
  return std::find(trustedProxies.begin(), trustedProxies.end(), address) != trustedProxies.end();
}

}  // namespace

std::string CanonicalAddress(std::string_view text) {
  // INET6_ADDRSTRLEN counts the terminating null, so text this long cannot be a valid address. The
  // copy below supplies the terminator inet_pton needs.
  if (text.size() >= INET6_ADDRSTRLEN) return {};
  const std::string input(text);
  unsigned char bytes[16];
  char out[INET6_ADDRSTRLEN];
  if (inet_pton(AF_INET, input.c_str(), bytes) == 1) return inet_ntop(AF_INET, bytes, out, sizeof out);
  if (inet_pton(AF_INET6, input.c_str(), bytes) == 1) return inet_ntop(AF_INET6, bytes, out, sizeof out);
  return {};
}

std::string ClientAddress(std::string_view peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
  const std::string self(peer);
  if (!Trusted(CanonicalAddress(peer), trustedProxies)) return self;
  // Each proxy appends the address it took the request from: read from the right.
  std::string_view rest = forwardedFor;
  // With proxies P and Q trusted and P the peer, "X, C, Q" skips Q and returns C; X is not looked
  // at, since the client could have written it. An empty entry counts as no address and yields the
  // peer.
  while (!Trim(rest).empty()) {
    const std::size_t comma = rest.rfind(',');
    const std::string_view entry = Trim(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
    const std::string address = CanonicalAddress(entry);
    if (address.empty()) return self;
    if (!Trusted(address, trustedProxies)) return address;
  }
  return self;
}

}  // namespace pegfall::server
