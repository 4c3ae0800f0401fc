// Requests the quick handler answers never wait for the worker pool: with the
// only worker held by a slow request, a version check still gets its answer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "server/http/http_server.h"

namespace pegfall::server {
namespace {

/// One GET on a fresh connection; the answer, or empty after `ms`.
std::string Get(std::uint16_t port, const std::string& path, int ms) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    // "Connection: close" asks the server to end the connection after its answer, so the loop
    // below finishes on recv returning 0 instead of using up the whole of `ms`.
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // One deadline spans the whole answer: each poll gets only the time still left, so an answer
    // arriving in pieces cannot stretch the wait past `ms`.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char chunk[4096];
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{fd, POLLIN, 0};
      // The check on `left` comes first because poll takes a negative time-out as "wait for ever".
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
      const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      answer.append(chunk, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return answer;
}

TEST(HttpQuickHandler, AnswersOnTheIoThreadWhileEveryWorkerIsBusy) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> slowStarted;
  HttpServer server(1, 1);
  const std::uint16_t port = server.Listen(
      HttpListenOptions{},
      [&](const HttpRequest& r) {
        if (r.path == "/slow") {
          // A promise takes its value once, so the test may ask for /slow a single time; a second
          // set_value would throw.
          slowStarted.set_value();
          released.wait();
        }
        return HttpReply{200, "worker " + r.path};
      },
      [](HttpRefusal) { return HttpReply{500, "refused"}; },
      [](const HttpRequest& r) -> std::optional<HttpReply> {
        if (r.path == "/quick") return HttpReply{200, "quick"};
        if (r.path == "/broken") throw std::runtime_error("a bug");
        // An empty optional passes the request on to the worker handler above, which is how /slow
        // and /other get there.
        return std::nullopt;
      });
  server.Start();
  // std::launch::async is needed: a deferred call would not run before slow.get(), and the wait on
  // slowStarted would never end.
  auto slow = std::async(std::launch::async, [&] { return Get(port, "/slow", 10000); });
  slowStarted.get_future().wait();  // the only worker is held now

  EXPECT_NE(Get(port, "/quick", 5000).find("\r\n\r\nquick"), std::string::npos);
  EXPECT_NE(Get(port, "/broken", 5000).find("500"), std::string::npos);  // a throwing quick handler is a 500
  EXPECT_EQ(Get(port, "/other", 300), "") << "handed to the busy worker, so it waits";

  // Has to come before slow.get(), since the worker sits in released.wait() until then.
  release.set_value();
  EXPECT_NE(slow.get().find("worker /slow"), std::string::npos);
  // The same path is answered once the worker is free, so the empty answer above came from the
  // wait and not from the path.
  EXPECT_NE(Get(port, "/other", 5000).find("worker /other"), std::string::npos);
  server.Stop();
}

}  // namespace
}  // namespace pegfall::server
