/*
 * Accepts connections and serves HTTP requests with coroutines on the I/O threads, passing
 * blocking work to a thread pool. Listen binds and stores listeners, then Start spawns one Accept
 * loop for each; Accept admits a connection through the gate and spawns Serve, which reads,
 * answers and loops while the connection is kept alive. Requests that cannot be read within the
 * limits go to Refuse instead of a handler. The coroutines refer to their Listener by reference,
 * so listeners live behind stable pointers as long as the threads run.
 */
#include "server/http/http_server.h"

// <utility> first: Asio's awaitable header needs it with g++ 12.
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <spdlog/spdlog.h>

#include <array>
#include <stdexcept>

#include <pthread.h>
#include <thread>
#include <vector>

#include "server/http/client_address.h"
#include "server/http/connection_limits.h"

namespace pegfall::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// The options member is declared before the gate and the budget because their initialisers read
// it. The gate is shared, as tickets may outlive the listener.
struct Listener {
  Listener(asio::io_context& io, const HttpListenOptions& listenOptions)
      : acceptor(io),
        options(listenOptions),
        gate(std::make_shared<ConnectionGate>(options.maxConnections)),
        bodies(options.maxPendingBodyBytes) {}
  tcp::acceptor acceptor;
  HttpListenOptions options;
  HttpHandler handler;
  HttpRefusalReply refusals;
  HttpQuickHandler quick;
  std::shared_ptr<ConnectionGate> gate;
  BodyBudget bodies;
};

// The bytes a request's body will hold while it is read: its declared length, or the cap when it is chunked.
std::size_t BodyBytes(const http::request_parser<http::string_body>& parser, std::size_t cap) {
  const auto length = parser.content_length();
  // With a cap of 1000, a declared length of 500 reserves 500 and a chunked body reserves the full
  // 1000, since its size is unknown until it ends.
  return length ? static_cast<std::size_t>(std::min<std::uint64_t>(*length, cap)) : cap;
}

// Socket errors that are not a client going away or a time-out: worth an operator's look.
bool IsIoFault(const beast::error_code& ec) {
  return ec && ec != asio::error::eof && ec != beast::error::timeout && ec != asio::error::operation_aborted &&
         ec != asio::error::connection_reset && ec != asio::error::broken_pipe && ec != http::error::end_of_stream &&
         ec != http::error::partial_message;
}

// Runs `work` on the worker pool and resumes the awaiting coroutine on its own executor with the reply.
template <typename Work>
auto OnWorkers(asio::thread_pool& pool, Work work) {
  return asio::async_initiate<const asio::use_awaitable_t<>, void(HttpReply)>(
      [&pool](auto handler, Work job) {
        // Fetched before the handler is moved into the job; the reply must be posted back here
        // because the coroutine's socket may only be touched from its own strand.
        auto home = asio::get_associated_executor(handler);
        asio::post(pool, [handler = std::move(handler), job = std::move(job), home]() mutable {
          // Nothing here catches an exception from the job, so the job itself has to turn failures
          // into a reply, as CallHandler does.
          HttpReply reply = job();
          asio::post(home, [handler = std::move(handler), reply = std::move(reply)]() mutable {
            std::move(handler)(std::move(reply));
          });
        });
      },
      asio::use_awaitable, std::move(work));
}

// Runs on a worker thread and turns a standard exception into the listener's own failure reply, so
// the waiting coroutine still gets an answer.
HttpReply CallHandler(const Listener& listener, const HttpRequest& request) {
  try {
    return listener.handler(request);
  } catch (const std::exception& e) {
    spdlog::error("{} {}: handler failed: {}", request.method, request.path, e.what());
    return listener.refusals(HttpRefusal::HandlerFailed);
  }
}

// An empty result means the request goes on to the workers. A throw gives a failure reply instead,
// so that request is not tried a second time there.
std::optional<HttpReply> CallQuick(const Listener& listener, const HttpRequest& request) {
  try {
    return listener.quick(request);
  } catch (const std::exception& e) {
    spdlog::error("{} {}: handler failed: {}", request.method, request.path, e.what());
    return listener.refusals(HttpRefusal::HandlerFailed);
  }
}

http::response<http::string_body> MakeResponse(const HttpReply& reply, unsigned version, bool keepAlive) {
  http::response<http::string_body> response{static_cast<http::status>(reply.status), version};
  response.set(http::field::server, "pegfall-server");
  response.set(http::field::content_type, reply.contentType);
  response.body() = reply.body;
  response.keep_alive(keepAlive);
  // Sets Content-Length from the body, so it has to follow the body assignment.
  response.prepare_payload();
  return response;
}

// Answers a request that never reaches its handler, then closes gently: what the
// client is still sending is read and dropped for a moment, because closing a
// socket with unread input resets the connection and the answer may be lost.
//
// g++ 12 mistranslates some co_await expressions holding temporaries, so every
// operand of a co_await below is a named local.
asio::awaitable<void> Refuse(beast::tcp_stream& stream, const Listener& listener, HttpRefusal refusal) {
  beast::error_code ec;
  auto token = asio::redirect_error(asio::use_awaitable, ec);
  const HttpReply reply = listener.refusals(refusal);
  auto response = MakeResponse(reply, 11, false);
  // Set once for the write and the draining together, so a client that keeps sending slowly cannot
  // stretch the stay beyond one read time-out.
  stream.expires_after(listener.options.readTimeout);
  co_await http::async_write(stream, response, token);
  if (ec) co_return;
  stream.socket().shutdown(tcp::socket::shutdown_send, ec);
  std::array<char, 4096> scratch;
  const auto space = asio::buffer(scratch);
  // Draining also ends by volume: with a body cap of 1 MiB it stops once 4 MiB have been dropped.
  std::size_t dropped = 0;
  while (!ec && dropped < 4 * listener.options.maxBodyBytes) dropped += co_await stream.async_read_some(space, token);
}

// Handles one connection from admission to close, one request per turn of the loop. It owns the
// stream and the ticket, so both are released when the coroutine ends, whichever way it leaves the
// loop.
asio::awaitable<void> Serve(std::shared_ptr<beast::tcp_stream> connection, ConnectionGate::Ticket ticket,
                            Listener& listener, asio::thread_pool& workers) {
  beast::tcp_stream& stream = *connection;
  const HttpListenOptions& options = listener.options;
  beast::flat_buffer buffer;
  beast::error_code ec;
  auto token = asio::redirect_error(asio::use_awaitable, ec);
  // A new connection has the read time-out from its accept to its first request.
  stream.expires_after(options.readTimeout);
  for (bool first = true;; first = false) {
    // Also moves the connection to the back of the gate's list, so one that has just finished a
    // request is the last choice for closing.
    ticket.Waiting(true);
    // Bytes left over from the previous read belong to a pipelined request; waiting for more input
    // first could stall on a client that has already sent everything.
    if (buffer.size() == 0) {
      // Between requests only the idle time-out runs; the read time-out starts with the first byte.
      if (!first) stream.expires_after(options.idleTimeout);
      const auto space = buffer.prepare(4096);
      const std::size_t n = co_await stream.async_read_some(space, token);
      if (ec) break;
      buffer.commit(n);
      if (!first) stream.expires_after(options.readTimeout);
    }
    // A parser handles a single message, so each request gets a new one, while the buffer carries
    // over between turns.
    http::request_parser<http::string_body> parser;
    parser.header_limit(static_cast<std::uint32_t>(options.maxHeaderBytes));
    parser.body_limit(options.maxBodyBytes);
    co_await http::async_read_header(stream, buffer, parser, token);
    std::size_t bodyBytes = 0;
    // A request without a body is already done after its header and reserves nothing.
    if (!ec && !parser.is_done()) {
      bodyBytes = BodyBytes(parser, options.maxBodyBytes);
      // A failed Take has reserved nothing, so leaving the loop here skips the Give below without
      // losing budget.
      if (!listener.bodies.Take(bodyBytes)) {
        co_await Refuse(stream, listener, HttpRefusal::Busy);
        break;
      }
    }
    // Such a client holds its body back until told to go on; it is told only once the header has
    // passed and the body's memory is reserved.
    if (!ec && beast::iequals(parser.get()[http::field::expect], "100-continue")) {
      http::response<http::empty_body> proceed{http::status::continue_, parser.get().version()};
      co_await http::async_write(stream, proceed, token);
    }
    if (!ec) co_await http::async_read(stream, buffer, parser, token);
    // Reached after success and after a read error alike, so a reservation is returned either way;
    // it is zero when none was made. From here on the body no longer counts as unfinished.
    listener.bodies.Give(bodyBytes);
    if (ec == http::error::body_limit) {
      co_await Refuse(stream, listener, HttpRefusal::BodyTooLarge);
      break;
    }
    if (ec == http::error::header_limit) {
      co_await Refuse(stream, listener, HttpRefusal::HeaderTooLarge);
      break;
    }
    // Compares categories to catch the HTTP parser's errors as a group. The two limit errors
    // belong to it too and therefore come first; end_of_stream and partial_message are left out
    // because they mean the client stopped sending, which the next branch handles.
    if (ec && ec.category() == beast::error_code(http::error::bad_target).category() && ec != http::error::end_of_stream &&
        ec != http::error::partial_message) {
      co_await Refuse(stream, listener, HttpRefusal::Malformed);
      break;
    }
    if (ec) {  // closed, reset or timed out: nobody to answer
      if (IsIoFault(ec)) spdlog::warn("connection I/O error while reading: {}", ec.message());
      break;
    }
    // The request is complete, so from here until the next turn the gate will not pick this
    // connection to make room.
    ticket.Waiting(false);

    const auto& message = parser.get();
    HttpRequest request;
    request.method = std::string(message.method_string());
    const std::string_view target(message.target().data(), message.target().size());
    // "/a?b=1?c" gives path "/a" and query "b=1?c", as only the first question mark splits.
    // Without one, find returns npos and substr takes the whole target.
    const std::size_t question = target.find('?');
    request.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos) request.query = std::string(target.substr(question + 1));
    if (const auto found = message.find(http::field::authorization); found != message.end()) {
      request.hasAuthorization = true;
      request.authorization = std::string(found->value());
    }
    request.body = message.body();
    beast::error_code peerError;
    // The error-code form keeps a peer that has already disconnected from throwing out of the
    // coroutine.
    const std::string peer = stream.socket().remote_endpoint(peerError).address().to_string();
    std::string forwardedFor;
    // The header may occur several times; joining the values in order keeps the last proxy's entry
    // right-most, where ClientAddress starts reading.
    for (auto [field, end] = message.equal_range("X-Forwarded-For"); field != end; ++field) {
      if (!forwardedFor.empty()) forwardedFor += ',';
      forwardedFor.append(field->value().data(), field->value().size());
    }
    request.peer = ClientAddress(peer, forwardedFor, options.trustedProxies);
    // Taken before any hand-over, so time spent queueing for a worker is included in whatever is
    // measured from it.
    request.receivedAt = std::chrono::steady_clock::now();
    const bool keepAlive = message.keep_alive();
    const unsigned version = message.version();

    // Requests that touch no database are answered here, without the two
    // hand-overs to the worker pool and back.
    std::optional<HttpReply> reply;
    if (listener.quick) reply = CallQuick(listener, request);
    if (!reply) {
      // The request is moved into the job and must not be used afterwards. The coroutine stays
      // suspended until the reply arrives, so a connection has one request in work at a time.
      auto job = [&listener, request = std::move(request)] { return CallHandler(listener, request); };
      auto answer = OnWorkers(workers, std::move(job));
      reply = co_await std::move(answer);
    }
    auto response = MakeResponse(*reply, version, keepAlive);
    // A fresh deadline for the write, so the time the handler took is not charged to the client.
    stream.expires_after(options.readTimeout);
    co_await http::async_write(stream, response, token);
    if (IsIoFault(ec)) spdlog::warn("connection I/O error while writing: {}", ec.message());
    if (ec || !keepAlive) break;
  }
  stream.socket().shutdown(tcp::socket::shutdown_send, ec);
}

// Runs as one loop per listener, which it leaves when the acceptor is closed or its operation
// aborted; other accept errors are retried after a pause.
asio::awaitable<void> Accept(Listener& listener, asio::io_context& io, asio::thread_pool& workers) {
  asio::steady_timer pause(io);
  beast::error_code ec;
  auto token = asio::redirect_error(asio::use_awaitable, ec);
  for (;;) {
    // Each connection gets its own strand, so its coroutine and a close requested by the gate
    // never run at the same time even with several I/O threads.
    auto strand = asio::make_strand(io);
    tcp::socket socket = co_await listener.acceptor.async_accept(strand, token);
    if (ec == asio::error::operation_aborted || !listener.acceptor.is_open()) co_return;
    if (ec) {
      // Out of file descriptors and the like: wait a little rather than spin.
      spdlog::warn("accept I/O error: {}", ec.message());
      pause.expires_after(std::chrono::milliseconds(50));
      co_await pause.async_wait(token);
      continue;
    }
    // Turns off Nagle's algorithm so small replies leave at once. A failure is ignored, as the
    // connection works without it.
    socket.set_option(tcp::no_delay(true), ec);
    auto executor = socket.get_executor();
    auto stream = std::make_shared<beast::tcp_stream>(std::move(socket));
    // Closing to make room runs on the connection's own strand, and only while it is open.
    std::weak_ptr<beast::tcp_stream> weak = stream;
    // The gate keeps this callback as long as the entry exists, so it holds the stream weakly; a
    // strong pointer would keep the socket alive through its own gate entry.
    ConnectionGate::Ticket ticket = listener.gate->Admit([weak, executor] {
      asio::post(executor, [weak] {
        beast::error_code ignored;
        if (auto open = weak.lock()) open->socket().close(ignored);
      });
    });
    if (!ticket) {  // every open connection is busy with a request: this one waits for nothing
      stream->socket().close(ec);
      continue;
    }
    auto connection = Serve(std::move(stream), std::move(ticket), listener, workers);
    // Spawned on the strand's executor, the same one the close callback posts to.
    asio::co_spawn(executor, std::move(connection), asio::detached);
  }
}

}  // namespace

// Members are destroyed in reverse order, so io goes last and may still destroy suspended
// coroutines after the listeners are gone. Their tickets then release into a gate that the shared
// pointer has kept alive.
struct HttpServer::Impl {
  Impl(int ioThreads, int workerThreads)
      : io(ioThreads), workers(static_cast<std::size_t>(workerThreads)), ioThreadCount(ioThreads) {}

  asio::io_context io;
  asio::thread_pool workers;
  std::vector<std::unique_ptr<Listener>> listeners;
  std::vector<std::thread> threads;
  int ioThreadCount;
  bool stopped = false;
};

HttpServer::HttpServer(int ioThreads, int workerThreads) : mImpl(std::make_unique<Impl>(ioThreads, workerThreads)) {}

HttpServer::~HttpServer() { Stop(); }

std::uint16_t HttpServer::Listen(const HttpListenOptions& options, HttpHandler handler, HttpRefusalReply refusals,
                                 HttpQuickHandler quick) {
  auto listener = std::make_unique<Listener>(mImpl->io, options);
  listener->handler = std::move(handler);
  listener->refusals = std::move(refusals);
  listener->quick = std::move(quick);
  beast::error_code ec;
  const auto address = asio::ip::make_address(options.host, ec);
  if (ec) throw std::runtime_error("cannot listen on \"" + options.host + "\": not an IP address");
  const tcp::endpoint endpoint(address, options.port);
  // Each step runs only if the one before succeeded, so ec still holds the first failure when it
  // is reported. The address option has to be set before bind to have an effect on it.
  listener->acceptor.open(endpoint.protocol(), ec);
  if (!ec) listener->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) listener->acceptor.bind(endpoint, ec);
  if (!ec) listener->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    throw std::runtime_error("cannot listen on " + options.host + ":" + std::to_string(options.port) + ": " +
                             ec.message());
  }
  // Asks the socket rather than the options, because port 0 lets the system choose the number.
  const std::uint16_t port = listener->acceptor.local_endpoint().port();
  mImpl->listeners.push_back(std::move(listener));
  return port;
}

std::size_t HttpServer::OpenConnections(std::size_t listener) const {
  // An index beyond the listeners added so far throws std::out_of_range.
  return mImpl->listeners.at(listener)->gate->Open();
}

// The accept loops are spawned before the threads because io.run returns as soon as the context
// has no work.
void HttpServer::Start() {
  for (auto& listener : mImpl->listeners) {
    asio::co_spawn(mImpl->io, Accept(*listener, mImpl->io, mImpl->workers), asio::detached);
  }
  for (int i = 0; i < mImpl->ioThreadCount; ++i) {
    mImpl->threads.emplace_back([this] {
      pthread_setname_np(pthread_self(), "pegfall-io");
      mImpl->io.run();
    });
  }
}

// The flag turns the destructor's call into a no-op after an explicit Stop. Stopping io makes run
// return, so the I/O threads can be joined first; joining the pool then waits for the jobs already
// handed to it, whose replies are posted to a stopped context and not sent.
void HttpServer::Stop() {
  if (mImpl->stopped) return;
  mImpl->stopped = true;
  mImpl->io.stop();
  for (auto& thread : mImpl->threads) thread.join();
  mImpl->workers.join();
}

}  // namespace pegfall::server
