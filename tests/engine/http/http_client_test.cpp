#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/http/http_client.h"

using engine::CheckRequest;
using engine::HttpHeader;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::UrlPathForLog;
using ::testing::HasSubstr;

namespace {

TEST(UrlPathForLog, KeepsOnlyThePath) {
  struct Case {
    const char* url;
    const char* path;
  };
  const Case cases[] = {
      {"http://game.example/api/sync/sync?token=abc&sign=ff", "/api/sync/sync"},
      {"https://user:password@host:8443/api/login#frag", "/api/login"},
      {"http://host", "/"},
      {"http://host?token=abc", "/"},
      {"http://host#x/y", "/"},
      {"/api/x?y=1", "/api/x"},
      {"", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlPathForLog(c.url), c.path) << c.url;
}

// Built whole: assigning literals to the fields trips a false -Wrestrict of g++ 12 at -O3.
HttpRequest Make(std::string url, std::vector<HttpHeader> headers = {}, std::string body = {}, double timeout = 10,
                 HttpMethod method = HttpMethod::Get) {
  return HttpRequest{method, std::move(url), std::move(headers), std::move(body), timeout, {}};
}

TEST(CheckRequest, AcceptsPlainHttpAndHttpsRequests) {
  const HttpRequest cases[] = {
      Make("http://127.0.0.1:8080/api/"),
      Make("https://game.example/x?a=b"),
      Make("HTTPS://Host/"),
      Make("http://host/", {{"Authorization", "Bearer a.b-c"}, {"X-Empty", ""}}, "x", 0.25, HttpMethod::Delete),
  };
  for (const HttpRequest& r : cases) EXPECT_EQ(CheckRequest(r), "") << r.url;
}

TEST(CheckRequest, RefusesWhatCouldChangeWhereOrWhatIsSent) {
  struct Case {
    const char* why;
    HttpRequest request;
    const char* problem;
  };
  const std::string ok = "http://host/path";
  const Case cases[] = {
      {"file scheme", Make("file:///etc/passwd"), "http://"},
      {"other scheme", Make("gopher://host/"), "http://"},
      {"relative", Make("/api/x"), "http://"},
      {"no host", Make("http:///x"), "no host"},
      {"line break in URL", Make("http://host/a\r\nX: y"), "control"},
      {"space in URL", Make("http://host/a b"), "space"},
      {"header value break", Make(ok, {{"X-A", "1\r\nX-B: 2"}}), "line break"},
      {"header value NUL", Make(ok, {{"X-A", std::string("1\0", 2)}}), "line break"},
      {"header name colon", Make(ok, {{"X-A: 1\r\nX-B", "2"}}), "token"},
      {"empty header name", Make(ok, {{"", "v"}}), "token"},
      {"GET with body", Make(ok, {}, "x"), "GET"},
      {"zero time-out", Make(ok, {}, {}, 0), "time-out"},
      {"NaN time-out", Make(ok, {}, {}, std::nan("")), "time-out"},
      {"infinite time-out", Make(ok, {}, {}, INFINITY), "time-out"},
  };
  for (const Case& c : cases) EXPECT_THAT(CheckRequest(c.request), HasSubstr(c.problem)) << c.why;
}

}  // namespace
