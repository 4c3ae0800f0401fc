// Whose address a request carries: a forwarded one only from a trusted proxy.
#include <gmock/gmock.h>

#include "server/http/client_address.h"

namespace pegfall::server::test {
namespace {

TEST(ClientAddressTest, OnlyATrustedProxyNamesTheClient) {
  const std::vector<std::string> trusted = {"10.0.0.5", "10.0.0.6", "::1"};
  const struct {
    const char* peer;
    const char* forwardedFor;
    const char* client;
  } kCases[] = {
      {"203.0.113.9", "", "203.0.113.9"},                        // no proxy at all
      {"203.0.113.9", "198.51.100.1", "203.0.113.9"},            // anyone else's header is not believed
      {"10.0.0.5", "198.51.100.1", "198.51.100.1"},              // the balancer names the client
      {"10.0.0.5", " 198.51.100.1 ", "198.51.100.1"},
      {"10.0.0.5", "1.2.3.4, 198.51.100.1", "198.51.100.1"},      // what the client put in front is its own claim
      {"10.0.0.5", "198.51.100.1, 10.0.0.6", "198.51.100.1"},     // a chain of trusted proxies is walked back
      {"10.0.0.5", "198.51.100.1,10.0.0.6,10.0.0.5", "198.51.100.1"},
      {"10.0.0.5", "10.0.0.6", "10.0.0.5"},                      // only proxies named: the peer stands
      {"10.0.0.5", "", "10.0.0.5"},
      {"10.0.0.5", "not-an-address", "10.0.0.5"},                // something else: the peer stands
      {"10.0.0.5", "198.51.100.1, junk", "10.0.0.5"},
      {"10.0.0.5", "198.51.100.1:4711", "10.0.0.5"},
      {"::1", "2001:DB8::1", "2001:db8::1"},                     // IPv6, in its canonical text
      {"10.0.0.5", "2001:db8:0:0:0:0:0:2", "2001:db8::2"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ClientAddress(c.peer, c.forwardedFor, trusted), c.client) << c.peer << " / " << c.forwardedFor;
  }
  EXPECT_EQ(ClientAddress("10.0.0.5", "198.51.100.1", {}), "10.0.0.5");  // nobody trusted
}

TEST(ClientAddressTest, OnlyNumericAddressesAreCanonical) {
  EXPECT_EQ(CanonicalAddress("127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(CanonicalAddress("0:0:0:0:0:0:0:1"), "::1");
  for (const char* text : {"", "localhost", "127.0.0.1 ", "127.0.0.256", "1.2.3", "::g", "10.0.0.1/8"}) {
    EXPECT_EQ(CanonicalAddress(text), "") << text;
  }
  EXPECT_EQ(CanonicalAddress(std::string(200, '1')), "");
}

}  // namespace
}  // namespace pegfall::server::test
