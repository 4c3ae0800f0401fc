#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/http/http_client.h"

/// A tiny HTTP/1.1 server on 127.0.0.1 (ephemeral port) for the curl tests.
/// One thread accepts; each connection gets its own thread and is kept alive.
///
///   /hello              200 "hello", header "X-Reply: yes"
///   /echo               200 "<METHOD> <body>"
///   /status/500         500 "boom"
///   /big?bytes=N        200 with N bytes and a Content-Length
///   /chunked?bytes=N    200 with N bytes, chunked (no length up front)
///   /gate/NAME          200 "NAME" once OpenGate("NAME") is called
///   /never              no answer; the connection stays open
///   /close              closes the connection without answering
///   anything else       404
class TestHttpServer {
 public:
  struct Received {
    std::string method;
    std::string target;
    std::vector<engine::HttpHeader> headers;
    std::string body;
  };

  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  std::string Url(const std::string& path) const;
  int Connections() const { return mAccepted; }
  int OpenConnections() const { return mOpen; }
  std::vector<Received> Requests() const;
  void OpenGate(const std::string& name);

 private:
  void AcceptLoop();
  void Serve(int fd);
  /// Waits until `ready` holds (checked under mMutex), the peer hangs up or the server stops.
  /// True when `ready` became true.
  bool WaitFor(int fd, const std::function<bool()>& ready);

  int mListen = -1;
  int mPort = 0;
  std::atomic<bool> mStopping{false};
  std::atomic<int> mAccepted{0};
  std::atomic<int> mOpen{0};
  mutable std::mutex mMutex;
  std::vector<Received> mRequests;
  std::set<std::string> mOpenGates;
  std::set<int> mFds;
  std::vector<std::thread> mWorkers;
  std::thread mAcceptor;
};
