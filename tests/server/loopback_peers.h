#pragma once
// The outside services the outbox delivers to, on 127.0.0.1: an SMTP
// listener that keeps every mail it is handed, and an SMS gateway that keeps
// every HTTP request body. Each accepts on an ephemeral port, one connection
// at a time, on a thread of its own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pegfall::server::test {

class LoopbackPeer {
 public:
  using Conversation = std::function<void(int fd, LoopbackPeer& peer)>;

  explicit LoopbackPeer(Conversation talk) : mTalk(std::move(talk)) {
    mListen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(mListen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(mListen, 8);
    socklen_t size = sizeof address;
    getsockname(mListen, reinterpret_cast<sockaddr*>(&address), &size);
    mPort = ntohs(address.sin_port);
    mThread = std::thread([this] { Accept(); });
  }
  ~LoopbackPeer() {
    mStopping = true;
    mThread.join();
    close(mListen);
  }

  int Port() const { return mPort; }
  std::vector<std::string> Received() const {
    std::lock_guard lock(mMutex);
    return mReceived;
  }
  void Keep(std::string text) {
    std::lock_guard lock(mMutex);
    mReceived.push_back(std::move(text));
  }

  /// Reads until `end` arrived; "" when the peer went or 5 s passed.
  static std::string ReadUntil(int fd, std::string& buffer, const std::string& end) {
    for (;;) {
      if (const auto at = buffer.find(end); at != std::string::npos) {
        std::string head = buffer.substr(0, at + end.size());
        buffer.erase(0, at + end.size());
        return head;
      }
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) return {};
      char chunk[4096];
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n <= 0) return {};
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
  }
  static void Write(int fd, const std::string& text) { (void)!write(fd, text.data(), text.size()); }

 private:
  void Accept() {
    while (!mStopping) {
      pollfd p{mListen, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      const int fd = accept(mListen, nullptr, nullptr);
      if (fd < 0) continue;
      mTalk(fd, *this);
      close(fd);
    }
  }

  Conversation mTalk;
  int mListen = -1;
  int mPort = 0;
  std::atomic<bool> mStopping{false};
  mutable std::mutex mMutex;
  std::vector<std::string> mReceived;
  std::thread mThread;
};

/// Speaks just enough SMTP for one mail per connection; keeps the DATA part.
inline LoopbackPeer::Conversation SmtpConversation() {
  return [](int fd, LoopbackPeer& peer) {
    std::string buffer;
    LoopbackPeer::Write(fd, "220 loopback ESMTP\r\n");
    for (;;) {
      const std::string line = LoopbackPeer::ReadUntil(fd, buffer, "\r\n");
      if (line.empty()) return;
      const std::string verb = line.substr(0, 4);
      if (verb == "EHLO" || verb == "HELO") {
        LoopbackPeer::Write(fd, "250 loopback\r\n");
      } else if (verb == "DATA") {
        LoopbackPeer::Write(fd, "354 go on\r\n");
        std::string data = LoopbackPeer::ReadUntil(fd, buffer, "\r\n.\r\n");
        peer.Keep(data);
        LoopbackPeer::Write(fd, "250 kept\r\n");
      } else if (verb == "QUIT") {
        LoopbackPeer::Write(fd, "221 bye\r\n");
        return;
      } else {
        LoopbackPeer::Write(fd, "250 ok\r\n");
      }
    }
  };
}

/// Answers one HTTP request per connection with 200; keeps its body.
inline LoopbackPeer::Conversation GatewayConversation() {
  return [](int fd, LoopbackPeer& peer) {
    std::string buffer;
    const std::string head = LoopbackPeer::ReadUntil(fd, buffer, "\r\n\r\n");
    const auto length = head.find("Content-Length: ");
    const std::size_t size = length == std::string::npos ? 0 : std::stoul(head.substr(length + 16));
    while (buffer.size() < size) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) return;
      char chunk[4096];
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n <= 0) return;
      buffer.append(chunk, static_cast<std::size_t>(n));
    }
    peer.Keep(buffer.substr(0, size));
    LoopbackPeer::Write(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
  };
}

}  // namespace pegfall::server::test
