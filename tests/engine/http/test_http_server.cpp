/*
 * Serves canned HTTP answers over loopback sockets, so a client can be tested against known
 * replies, delays and dropped connections. The constructor binds and starts the accept loop, which
 * gives each accepted descriptor to a worker thread running Serve. A worker repeats one cycle:
 * read a request, record it, pick an answer by its target, send it. The threads share requests,
 * gates and live descriptors under mMutex; the stop flag and counters are atomic. Teardown order
 * matters: raise the flag, join the acceptor, wake and join the workers, close the listener.
 */
#include "test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a write to a closed peer
// into an error return; without it SIGPIPE would end the test process.
bool SendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// In "/big?bytes=1000" the match is at 5 and the number starts at 11. A target without "bytes="
// gives 0.
std::size_t QueryBytes(const std::string& target) {
  std::size_t at = target.find("bytes=");
  return at == std::string::npos ? 0 : std::stoul(target.substr(at + 6));
}

// Each extra header must bring its own CRLF, since the blank line that ends the head follows
// directly.
std::string Reply(int status, const std::string& body, const std::string& extraHeaders = {}) {
  return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Other") +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

/// Reads one request from `fd`, keeping bytes past it in `buffer`. Empty when the peer is gone.
std::optional<TestHttpServer::Received> ReadRequest(int fd, std::string& buffer) {
  char chunk[4096];
  auto fill = [&] {
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
  };
  std::size_t end;
  while ((end = buffer.find("\r\n\r\n")) == std::string::npos)
    if (!fill()) return std::nullopt;
  TestHttpServer::Received r;
  std::string head = buffer.substr(0, end);
  buffer.erase(0, end + 4);
  std::size_t lineEnd = head.find("\r\n");
  std::string requestLine = head.substr(0, lineEnd);
  // "GET /hello HTTP/1.1" has its first space at 3 and its last at 10, so the target is the 6
  // characters from 4.
  std::size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
  r.method = requestLine.substr(0, sp1);
  r.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  std::size_t length = 0;
  while (lineEnd != std::string::npos) {
    std::size_t next = head.find("\r\n", lineEnd + 2);
    std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
    // Advanced before the colon check, so a line without a colon is skipped instead of being read
    // again forever.
    lineEnd = next;
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    r.headers.push_back({line.substr(0, colon), value});
    if (Lower(line.substr(0, colon)) == "content-length") length = std::stoul(value);
  }
  while (buffer.size() < length)
    if (!fill()) return std::nullopt;
  r.body = buffer.substr(0, length);
  buffer.erase(0, length);
  return r;
}

}  // namespace

TestHttpServer::TestHttpServer() {
  mListen = socket(AF_INET, SOCK_STREAM, 0);
  if (mListen < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname then writes it back into addr.
  addr.sin_port = 0;
  socklen_t size = sizeof addr;
  if (bind(mListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(mListen, 16) != 0 ||
      getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
    close(mListen);
    throw std::runtime_error(std::string("cannot listen: ") + std::strerror(errno));
  }
  mPort = ntohs(addr.sin_port);
  mAcceptor = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
  mStopping = true;
  // With the acceptor gone nothing adds to mWorkers, so the workers can be joined without the
  // lock. They need that lock to leave Serve, so holding it while joining would deadlock.
  mAcceptor.join();
  {
    std::lock_guard lock(mMutex);
    for (int fd : mFds) shutdown(fd, SHUT_RDWR);  // wakes workers blocked in recv
  }
  for (auto& w : mWorkers) w.join();
  close(mListen);
}

std::string TestHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(mPort) + path;
}

std::vector<TestHttpServer::Received> TestHttpServer::Requests() const {
  std::lock_guard lock(mMutex);
  return mRequests;
}

void TestHttpServer::OpenGate(const std::string& name) {
  std::lock_guard lock(mMutex);
  mOpenGates.insert(name);
}

void TestHttpServer::AcceptLoop() {
  while (!mStopping) {
    pollfd p{mListen, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    int fd = accept(mListen, nullptr, nullptr);
    if (fd < 0) continue;
    ++mAccepted;
    ++mOpen;
    std::lock_guard lock(mMutex);
    mFds.insert(fd);
    mWorkers.emplace_back([this, fd] { Serve(fd); });
  }
}

bool TestHttpServer::WaitFor(int fd, const std::function<bool()>& ready) {
  while (!mStopping) {
    {
      std::lock_guard lock(mMutex);
      // Runs under mMutex, so the predicate may read mOpenGates but must not lock the mutex
      // itself.
      if (ready()) return true;
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) > 0) {
      char byte;
      // Peeking leaves the byte in the socket for ReadRequest.
      if (recv(fd, &byte, 1, MSG_PEEK) <= 0) return false;  // the client hung up
    }
  }
  return false;
}

void TestHttpServer::Serve(int fd) {
  std::string buffer;
  while (!mStopping) {
    std::optional<Received> request = ReadRequest(fd, buffer);
    if (!request) break;
    {
      // Recorded before the answer goes out, so a client that has its reply finds the request in
      // Requests().
      std::lock_guard lock(mMutex);
      mRequests.push_back(*request);
    }
    const std::string& target = request->target;
    bool ok = true;
    if (target == "/hello") {
      ok = SendAll(fd, Reply(200, "hello", "X-Reply: yes\r\n"));
    } else if (target == "/echo") {
      ok = SendAll(fd, Reply(200, request->method + " " + request->body));
    } else if (target == "/status/500") {
      ok = SendAll(fd, Reply(500, "boom"));
    } else if (target.starts_with("/big?")) {
      ok = SendAll(fd, Reply(200, std::string(QueryBytes(target), 'x')));
    } else if (target.starts_with("/chunked?")) {
      std::string out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
      // 1000 bytes become chunks of 512 and 488, with the hex size lines "200" and "1e8". For 0
      // bytes only the closing zero-size chunk is sent.
      for (std::size_t left = QueryBytes(target); left > 0;) {
        std::size_t n = std::min<std::size_t>(left, 512);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", n);
        out += size + std::string(n, 'x') + "\r\n";
        left -= n;
      }
      ok = SendAll(fd, out + "0\r\n\r\n");
    } else if (target.starts_with("/gate/")) {
      std::string name = target.substr(6);
      ok = WaitFor(fd, [&] { return mOpenGates.count(name) != 0; }) && SendAll(fd, Reply(200, name));
    } else if (target == "/never") {
      ok = WaitFor(fd, [] { return false; });
    } else if (target == "/close") {
      ok = false;
    } else {
      ok = SendAll(fd, Reply(404, "not found"));
    }
    if (!ok) break;
  }
  {
    std::lock_guard lock(mMutex);
    // Erased before close, because accept may hand out the same number right after it, and a late
    // erase would drop the new connection's entry.
    mFds.erase(fd);
  }
  close(fd);
  --mOpen;
}
