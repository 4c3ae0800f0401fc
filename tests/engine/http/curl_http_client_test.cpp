// The libcurl backend against a real server on 127.0.0.1, driven frame by frame.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/log.h"
#include "engine/http/curl_http_client.h"
#include "engine/http/http_service.h"
#include "test_http_server.h"

using engine::CurlHttpClient;
using engine::HttpFailure;
using engine::HttpHeader;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pointee;

namespace {

class CurlClientTest : public ::testing::Test {
 protected:
  /// Frames until `done` holds. This waits on a real network, so it is bounded
  /// both in frames and in real seconds.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 5) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    for (int i = 0; i < 20000 && !done() && std::chrono::steady_clock::now() < deadline; ++i) {
      app.AdvanceFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  /// Sends `request` and waits for its one answer.
  HttpResponse Fetch(HttpRequest request) {
    std::optional<HttpResponse> answer;
    http.Send(std::move(request), [&](const HttpResponse& r) { answer = r; });
    if (!RunUntil([&] { return answer.has_value(); })) throw std::runtime_error("no answer in time");
    return *answer;
  }

  HttpRequest Get(const std::string& path) {
    HttpRequest r;
    r.url = server.Url(path);
    return r;
  }

  engine::App app;
  TestHttpServer server;
  engine::HttpService& http = app.Get<engine::HttpService>();
};

TEST_F(CurlClientTest, EveryMethodCarriesHeadersAndBodyBothWays) {
  struct Case {
    HttpMethod method;
    std::string body;
    const char* name;
  };
  const Case cases[] = {
      {HttpMethod::Get, "", "GET"},
      {HttpMethod::Post, R"({"udid":"abc","n":1})", "POST"},
      {HttpMethod::Put, "put body", "PUT"},
      {HttpMethod::Delete, "", "DELETE"},
      {HttpMethod::Post, std::string(3000, 'p'), "POST"},  // past curl's 100-continue threshold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest request = Get("/echo");
    request.method = c.method;
    request.body = c.body;
    request.headers = {{"X-Token", "t-1"}, {"X-Empty", ""}, {"X-Last", "z"}};
    HttpResponse response = Fetch(request);

    EXPECT_EQ(response.failure, HttpFailure::None) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, std::string(c.name) + " " + c.body);

    TestHttpServer::Received seen = server.Requests().back();
    EXPECT_EQ(seen.method, c.name);
    EXPECT_EQ(seen.body, c.body);
    std::vector<HttpHeader> ours;
    for (const HttpHeader& h : seen.headers)
      if (h.name.starts_with("X-")) ours.push_back(h);
    EXPECT_THAT(ours, ElementsAre(HttpHeader{"X-Token", "t-1"}, HttpHeader{"X-Empty", ""}, HttpHeader{"X-Last", "z"}));
  }
}

TEST_F(CurlClientTest, ARequestWaitingForAWriteGoesOutOnlyOnceItIsDone) {
  bool written = false;
  HttpRequest request = Get("/echo");
  request.method = HttpMethod::Post;
  request.body = "batch";
  request.sendWhen = [&] { return written; };
  std::optional<HttpResponse> answer;
  http.Send(std::move(request), [&](const HttpResponse& r) { answer = r; });
  EXPECT_FALSE(RunUntil([&] { return !server.Requests().empty(); }, 0.3)) << "sent before the write was done";
  EXPECT_FALSE(answer.has_value());
  written = true;
  ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(answer->body, "POST batch");
  ASSERT_EQ(server.Requests().size(), 1u);

  // Cancelled while it still waits: a Cancelled answer, and nothing sent.
  request = Get("/hello");
  request.sendWhen = [] { return false; };
  answer.reset();
  engine::HttpRequestId id = http.Send(std::move(request), [&](const HttpResponse& r) { answer = r; });
  http.Cancel(id);
  ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(answer->failure, HttpFailure::Cancelled);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(CurlClientTest, AnyHttpStatusIsAnAnswerNotAFailure) {
  struct Case {
    const char* path;
    int status;
    const char* body;
  };
  for (const Case& c : {Case{"/hello", 200, "hello"}, Case{"/status/500", 500, "boom"},
                        Case{"/missing", 404, "not found"}}) {
    SCOPED_TRACE(c.path);
    HttpResponse response = Fetch(Get(c.path));
    EXPECT_EQ(response.failure, HttpFailure::None);
    EXPECT_EQ(response.error, "");
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, c.body);
  }
  EXPECT_THAT(Fetch(Get("/hello")).Header("x-reply"), Pointee(std::string("yes")));
}

TEST_F(CurlClientTest, RefusedPortFailsAsNetwork) {
  // A bound socket that does not listen refuses connections, and no one else can take its port.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size), 0);
  HttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/hello";

  HttpResponse response = Fetch(request);
  close(fd);
  EXPECT_EQ(response.failure, HttpFailure::Network);
  EXPECT_EQ(response.status, 0);
  EXPECT_THAT(response.error, HasSubstr("onnect"));
}

TEST_F(CurlClientTest, ConnectionClosedWithoutAnswerFailsAsNetwork) {
  HttpResponse response = Fetch(Get("/close"));
  EXPECT_EQ(response.failure, HttpFailure::Network);
  EXPECT_EQ(response.status, 0);
  EXPECT_FALSE(response.error.empty());
}

TEST_F(CurlClientTest, SilentServerTimesOutAtTheRequestsLimit) {
  HttpRequest request = Get("/never");
  request.timeoutSeconds = 0.3;
  auto start = std::chrono::steady_clock::now();
  HttpResponse response = Fetch(request);
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  EXPECT_EQ(response.failure, HttpFailure::Timeout);
  EXPECT_EQ(response.status, 0);
  EXPECT_EQ(response.body, "");
  EXPECT_GE(took, 0.25);
  EXPECT_LT(took, 3.0);
}

TEST_F(CurlClientTest, BodiesOverTheCapFailAsTooLarge) {
  http.SetBackend(std::make_unique<CurlHttpClient>(1024));
  struct Case {
    const char* path;
    HttpFailure failure;
    std::size_t bodySize;
  };
  const Case cases[] = {
      {"/big?bytes=1024", HttpFailure::None, 1024},
      {"/big?bytes=1025", HttpFailure::TooLarge, 0},     // refused on its Content-Length
      {"/chunked?bytes=1024", HttpFailure::None, 1024},
      {"/chunked?bytes=4096", HttpFailure::TooLarge, 0},  // no length: cut off while arriving
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HttpResponse response = Fetch(Get(c.path));
    EXPECT_EQ(response.failure, c.failure) << response.error;
    EXPECT_EQ(response.body.size(), c.bodySize);
    EXPECT_EQ(response.status, c.failure == HttpFailure::None ? 200 : 0);
  }
}

TEST_F(CurlClientTest, CancelDeliversCancelledOnceOnTheNextFrameAndDropsTheConnection) {
  std::vector<HttpResponse> early, late;
  auto lateId = http.Send(Get("/never"), [&](const HttpResponse& r) { late.push_back(r); });
  ASSERT_TRUE(RunUntil([&] { return server.Requests().size() == 1 && server.OpenConnections() == 1; }));
  auto earlyId = http.Send(Get("/never"), [&](const HttpResponse& r) { early.push_back(r); });

  http.Cancel(earlyId);  // before its first frame
  http.Cancel(lateId);   // while the server holds it
  http.Cancel(lateId);
  EXPECT_TRUE(early.empty());
  EXPECT_TRUE(late.empty());

  app.AdvanceFrames(1);
  ASSERT_EQ(early.size(), 1u);
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(early[0].failure, HttpFailure::Cancelled);
  EXPECT_EQ(late[0].failure, HttpFailure::Cancelled);
  EXPECT_EQ(late[0].status, 0);
  EXPECT_EQ(static_cast<CurlHttpClient&>(http.Backend()).InFlight(), 0u);

  EXPECT_TRUE(RunUntil([&] { return server.OpenConnections() == 0; }));
  app.AdvanceFrames(10);
  EXPECT_EQ(early.size(), 1u);
  EXPECT_EQ(late.size(), 1u);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(CurlClientTest, RequestsInFlightTogetherFinishIndependently) {
  std::vector<std::string> finished;
  auto record = [&](const HttpResponse& r) { finished.push_back(r.Failed() ? "failed" : r.body); };
  for (const char* gate : {"a", "b", "c"}) http.Send(Get(std::string("/gate/") + gate), record);
  http.Send(Get("/hello"), record);
  ASSERT_TRUE(RunUntil([&] { return finished.size() == 1; }));
  EXPECT_THAT(finished, ElementsAre("hello"));

  for (const char* gate : {"b", "c", "a"}) {
    server.OpenGate(gate);
    std::size_t before = finished.size();
    ASSERT_TRUE(RunUntil([&] { return finished.size() == before + 1; })) << gate;
  }
  EXPECT_THAT(finished, ElementsAre("hello", "b", "c", "a"));
  EXPECT_GE(server.Connections(), 4);
}

TEST_F(CurlClientTest, SequentialRequestsReuseOneConnection) {
  EXPECT_EQ(Fetch(Get("/hello")).status, 200);
  EXPECT_EQ(Fetch(Get("/echo")).status, 200);
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Connections(), 1);
}

TEST_F(CurlClientTest, InvalidRequestsNeverLeaveTheClient) {
  HttpRequest file;
  file.url = "file:///etc/passwd";
  HttpRequest injected = Get("/hello");
  injected.headers = {{"X-Token", "a\r\nX-Admin: yes"}};
  for (const HttpRequest& bad : {file, injected}) {
    SCOPED_TRACE(bad.url);
    std::optional<HttpResponse> answer;
    http.Send(bad, [&](const HttpResponse& r) { answer = r; });
    EXPECT_FALSE(answer.has_value());
    app.AdvanceFrames(1);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->failure, HttpFailure::Network);
    EXPECT_THAT(answer->error, HasSubstr("invalid request"));
    EXPECT_EQ(answer->body, "");
  }
  EXPECT_EQ(server.Connections(), 0);
}

TEST_F(CurlClientTest, ThrowingCallbackIsLoggedAndTheClientCarriesOn) {
  std::vector<std::string> errors;
  engine::ScopedLogSink sink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Error) errors.emplace_back(line);
  });
  bool thrown = false;
  http.Send(Get("/hello"), [&](const HttpResponse&) {
    thrown = true;
    throw std::runtime_error("handler broke");
  });
  ASSERT_TRUE(RunUntil([&] { return thrown; }));
  EXPECT_THAT(errors, ElementsAre(HasSubstr("handler broke")));
  EXPECT_EQ(Fetch(Get("/hello")).body, "hello");
}

}  // namespace
