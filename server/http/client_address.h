#pragma once
// The address a request came from. Behind a load balancer every connection
// comes from the balancer, so the per-address login and admin limits would
// count all players as one; the balancer names the client in
// "X-Forwarded-For" instead. That header is believed only from the
// configured proxies: anyone else could name any address in it.
#include <string>
#include <string_view>
#include <vector>

namespace pegfall::server {

/// A numeric IPv4 or IPv6 address in its canonical text; empty for anything else.
std::string CanonicalAddress(std::string_view text);

/// The client's address: `peer` itself unless it is one of `trustedProxies`
/// (canonical texts); then the right-most entry of `forwardedFor` (the
/// header's values joined by commas) that is not a trusted proxy, or `peer`
/// when the header names none or holds something that is no address.
std::string ClientAddress(std::string_view peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies);

}  // namespace pegfall::server
