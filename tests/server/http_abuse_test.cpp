// Clients that hold connections without finishing a request: silent ones and
// half-sent bodies, more of them than the listener's cap. The server keeps
// answering honest requests quickly, keeps what unfinished bodies may hold
// within its budget, and cuts silent connections off from their accept.
#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/server/api_fixture.h"

namespace pegfall::server::test {
namespace {

/// A raw connection to 127.0.0.1 that the test leaves as it is.
class RawConnection {
 public:
  explicit RawConnection(std::uint16_t port) : mFd(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    mConnected = ::connect(mFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  RawConnection(RawConnection&& other) noexcept : mFd(std::exchange(other.mFd, -1)), mConnected(other.mConnected) {}
  ~RawConnection() {
    if (mFd >= 0) ::close(mFd);
  }

  bool Connected() const { return mConnected; }
  void Send(const std::string& bytes) const { (void)!::send(mFd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  /// Whether the server closed it (or answered and closed) within `ms`.
  bool ClosedWithin(int ms, std::string* answer = nullptr) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char chunk[4096];
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{mFd, POLLIN, 0};
      if (::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(0, left.count()))) <= 0) return false;
      const ssize_t n = ::recv(mFd, chunk, sizeof chunk, 0);
      if (n <= 0) return true;
      if (answer != nullptr) answer->append(chunk, static_cast<std::size_t>(n));
    }
  }

 private:
  int mFd;
  bool mConnected = false;
};

class HttpAbuseTest : public ApiTest {
 protected:
  static constexpr std::size_t kCap = 40;
  static constexpr std::size_t kBudget = 256 * 1024;  ///< four unfinished 64 KiB bodies

  void SetUp() override {
    ServerConfig c = DefaultConfig();
    c.http.maxConnections = kCap;
    c.http.maxPendingBodyBytes = kBudget;
    Start(std::move(c));  // with the fixture's one-second read time-out and 64 KiB body cap
  }

  /// Seconds an honest request takes, start to answer, on a fresh connection.
  double HonestRequest() {
    const auto begin = std::chrono::steady_clock::now();
    const ApiReply reply = client->Get("upgrade/check", Common("honest-device"));
    EXPECT_EQ(reply.code, 0) << reply.body;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }

  static std::string HalfSentBody() {
    return "POST /api/sync/sync HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 60000\r\n\r\n{\"a\":";
  }
};

TEST_F(HttpAbuseTest, SilentAndHalfSentConnectionsBeyondTheCapLeaveHonestRequestsAnswered) {
  std::vector<RawConnection> held;
  for (std::size_t i = 0; i < 2 * kCap; ++i) {
    held.emplace_back(app->ApiPort());
    ASSERT_TRUE(held.back().Connected());
    if (i % 2 == 1) held.back().Send(HalfSentBody());
  }
  // The oldest waiting connections made room; an honest client still gets its answer at once.
  double slowest = 0;
  for (int i = 0; i < 5; ++i) slowest = std::max(slowest, HonestRequest());
  EXPECT_LT(slowest, 0.5);  // figures in the report: tens of milliseconds under sanitizers
  std::size_t closed = 0;
  for (const RawConnection& c : held) closed += c.ClosedWithin(20) ? 1 : 0;
  EXPECT_GE(closed, kCap);  // at most the cap stayed open
}

TEST_F(HttpAbuseTest, UnfinishedBodiesBeyondTheBudgetAreRefusedNotHeld) {
  std::vector<RawConnection> held;
  int busy = 0;
  for (int i = 0; i < 10; ++i) {
    held.emplace_back(app->ApiPort());
    held.back().Send(HalfSentBody());
  }
  for (const RawConnection& c : held) {
    std::string answer;
    if (c.ClosedWithin(200, &answer) && answer.find(" 503 ") != std::string::npos) ++busy;
  }
  EXPECT_EQ(busy, 10 - static_cast<int>(kBudget / (60000)));  // four bodies fit the budget, six are refused
  EXPECT_LT(HonestRequest(), 0.5);
}

TEST_F(HttpAbuseTest, AConnectionThatSendsNothingIsClosedByTheReadTimeOutFromItsAccept) {
  const RawConnection silent(app->ApiPort());
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_TRUE(silent.ClosedWithin(5000));
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_LT(waited, 3);  // the one-second read time-out, not the 75-second idle one
}

}  // namespace
}  // namespace pegfall::server::test
