#pragma once
// The HTTP/1.1 listeners of pegfall-server (Boost.Beast underneath, kept
// inside http_server.cpp). Connections are served by coroutines on a few I/O
// threads, so idle keep-alive connections hold no thread; a request that
// needs no database is answered right there, every other one is handed to
// the worker pool (where database work may block) and its reply written back
// on the I/O side. Every request has a header and a body cap, every connection
// a read time-out from the moment it is accepted and an idle time-out between
// requests; each listener caps its open connections and the memory unfinished
// bodies hold (connection_limits.h).
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/http/http_types.h"

namespace pegfall::server {

struct HttpListenOptions {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;  ///< 0: any free port
  std::size_t maxBodyBytes = 1 << 20;
  std::size_t maxHeaderBytes = 8192;
  std::chrono::seconds readTimeout{10};  ///< for a whole request, the first one counted from the accept
  std::chrono::seconds idleTimeout{75};  ///< for a kept-alive connection between requests
  std::size_t maxConnections = 10000;    ///< at the cap the longest-waiting connection makes room
  std::size_t maxPendingBodyBytes = 64 << 20;  ///< unfinished bodies together; beyond it a request is refused 503
  /// Proxies whose "X-Forwarded-For" names the client (client_address.h), as canonical addresses.
  std::vector<std::string> trustedProxies;
};

class HttpServer {
 public:
  HttpServer(int ioThreads, int workerThreads);
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;
  ~HttpServer();

  /// Binds a listener (before Start); returns the bound port. Throws
  /// std::runtime_error. `quick`, when given, is asked first, on the I/O thread.
  std::uint16_t Listen(const HttpListenOptions& options, HttpHandler handler, HttpRefusalReply refusals,
                       HttpQuickHandler quick = {});
  /// Connections open now on the `listener`-th listener (in the order of Listen).
  std::size_t OpenConnections(std::size_t listener) const;
  /// Starts accepting on every listener.
  void Start();
  /// Stops accepting, closes every connection and joins the threads. Safe to call twice.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace pegfall::server
