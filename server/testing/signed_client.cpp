/*
 * Builds signed HTTP/1.1 requests and exchanges them, blocking, over one kept-alive socket. Get,
 * Post and AdminPost compute the signature first, over the parameters without it, then pass the
 * finished request through Send to Impl::Exchange. Impl connects on first use and again after the
 * socket was dropped, and ReplyOf turns status and body into an ApiReply. SendRaw stands apart: it
 * opens its own socket and neither signs nor parses. The shared socket and buffer have no lock, so
 * calls on one instance must not overlap.
 */
#include "server/testing/signed_client.h"

#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <poll.h>

#include <chrono>
#include <optional>

#include "server/auth/request_verifier.h"

namespace pegfall::server::testing {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Parses without exceptions: a body that is no JSON leaves json null and code at -1. An integer
// "status" is read last and wins over "code", so {"code":0,"status":3} gives 3.
ApiReply ReplyOf(int status, std::string body) {
  ApiReply reply;
  reply.status = status;
  reply.body = std::move(body);
  reply.json = Json::parse(reply.body, nullptr, /*allow_exceptions=*/false);
  if (reply.json.is_discarded()) reply.json = nullptr;
  if (reply.json.is_object()) {
    if (reply.json.contains("code") && reply.json["code"].is_number_integer()) reply.code = reply.json["code"].get<int>();
    if (reply.json.contains("status") && reply.json["status"].is_number_integer()) {
      reply.code = reply.json["status"].get<int>();
    }
  }
  return reply;
}

}  // namespace

struct SignedClient::Impl {
  Impl(std::string h, std::uint16_t p, std::string key) : host(std::move(h)), port(p), signingKey(std::move(key)) {}

  // A failed resolve or connect throws from here and is not retried by Exchange.
  tcp::socket& Connection() {
    if (!socket || !socket->is_open()) {
      socket.emplace(io);
      tcp::resolver resolver(io);
      asio::connect(*socket, resolver.resolve(host, std::to_string(port)));
      socket->set_option(tcp::no_delay(true));
      // Bytes left from the old connection would be read as the start of the next response.
      buffer.clear();
    }
    return *socket;
  }

  // Makes at most two attempts. Any write or read error drops the socket, so the second attempt
  // runs on a fresh connection; its error is thrown.
  ApiReply Exchange(http::request<http::string_body>& request) {
    for (int attempt = 0;; ++attempt) {
      beast::error_code ec;
      tcp::socket& s = Connection();
      http::write(s, request, ec);
      http::response_parser<http::string_body> parser;
      // 64 << 20 is 67,108,864 bytes (64 MiB); a longer body ends the read with an error.
      parser.body_limit(64 << 20);
      if (!ec) http::read(s, buffer, parser, ec);
      if (ec) {
        socket.reset();
        // A kept-alive connection the server closed meanwhile: one fresh try.
        if (attempt == 0) continue;
        throw beast::system_error(ec);
      }
      const auto& response = parser.get();
      // The response lives in the parser, so it stays readable after the socket is gone.
      if (!response.keep_alive()) socket.reset();
      return ReplyOf(static_cast<int>(response.result_int()), response.body());
    }
  }

  std::string host;
  std::uint16_t port;
  std::string signingKey;
  asio::io_context io;
  std::optional<tcp::socket> socket;
  beast::flat_buffer buffer;
};

SignedClient::SignedClient(std::string host, std::uint16_t port, std::string signingKey)
    : mImpl(std::make_unique<Impl>(std::move(host), port, std::move(signingKey))) {}

SignedClient::~SignedClient() = default;

ParamMap SignedClient::CommonParams(std::string_view udid, std::int64_t timestamp) {
  return {{"udid", std::string(udid)},
          {"bundle_id", "com.zorbo.pegfall.coin"},
          {"version", "21"},
          {"timestamp", std::to_string(timestamp)}};
}

std::string SignedClient::Sign(std::string_view token, const ParamMap& params) const {
  return RequestSignature(token, params, mImpl->signingKey);
}

ApiReply SignedClient::Get(std::string_view endpoint, ParamMap params, std::string_view token) {
  // The right side of an assignment is evaluated first, so Sign sees the parameters before
  // "signature" is among them.
  params["signature"] = Sign(token, params);
  std::string target = "/api/" + std::string(endpoint) + "?";
  bool first = true;
  for (const auto& [name, value] : params) {
    if (!first) target += "&";
    first = false;
    // Names and values go in as they stand, without percent-encoding, so they must already be
    // legal in a URL.
    target += name + "=" + value;
  }
  std::vector<std::string> headers;
  if (!token.empty()) headers.push_back("Authorization: " + std::string(token));
  return Send("GET", target, headers, "");
}

ApiReply SignedClient::Post(std::string_view endpoint, ParamMap params, std::string_view token,
                            const std::vector<std::string>& extraHeaders) {
  params["signature"] = Sign(token, params);
  Json body = Json::object();
  // Each value stays a JSON string, so the text sent is the text that was signed.
  for (const auto& [name, value] : params) body[name] = value;
  std::vector<std::string> headers{"Content-Type: application/json"};
  // Send lets a later header replace an earlier one of the same name: an extra Content-Type beats
  // the default, and the token beats an extra Authorization.
  headers.insert(headers.end(), extraHeaders.begin(), extraHeaders.end());
  if (!token.empty()) headers.push_back("Authorization: " + std::string(token));
  return Send("POST", "/api/" + std::string(endpoint), headers, body.dump());
}

// Signs a text form but sends the typed values: a string signs without quotes, the number 5 as
// "5". The path is used whole, with no "/api/" put before it.
ApiReply SignedClient::AdminPost(std::string_view path, const Json& params, std::string_view authorization) {
  ParamMap text;
  for (const auto& [name, value] : params.items()) {
    text[name] = value.is_string() ? value.get<std::string>() : value.dump();
  }
  Json body = params;
  body["signature"] = Sign(authorization, text);
  return Send("POST", path, {"Content-Type: application/json;charset=utf-8", "Authorization: " + std::string(authorization)},
              body.dump());
}

ApiReply SignedClient::Send(std::string_view method, std::string_view target, const std::vector<std::string>& headers,
                            std::string_view body) {
  http::request<http::string_body> request;
  request.method_string(beast::string_view(method.data(), method.size()));
  request.target(beast::string_view(target.data(), target.size()));
  request.version(11);
  request.set(http::field::host, mImpl->host);
  for (const std::string& header : headers) {
    // Needs exactly "Name: value": in "Content-Type: application/json" the colon is at 12 and the
    // value starts at 14.
    const std::size_t colon = header.find(':');
    request.set(header.substr(0, colon), header.substr(colon + 2));
  }
  request.body() = std::string(body);
  request.keep_alive(true);
  // Must follow the body, since it derives Content-Length from it.
  request.prepare_payload();
  return mImpl->Exchange(request);
}

std::string SignedClient::SendRaw(std::string_view bytes, double seconds) {
  asio::io_context io;
  tcp::socket s(io);
  tcp::resolver resolver(io);
  asio::connect(s, resolver.resolve(mImpl->host, std::to_string(mImpl->port)));
  asio::write(s, asio::buffer(bytes.data(), bytes.size()));
  std::string received;
  char chunk[4096];
  // The time starts after connecting and writing, so it limits only the wait for the reply.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // Taken anew each round, so a slow trickle of bytes cannot stretch the total. Less than one
    // millisecond counts as 0 and ends the wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{s.native_handle(), POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    beast::error_code ec;
    const std::size_t n = s.read_some(asio::buffer(chunk), ec);
    if (ec) break;  // closed by the server
    received.append(chunk, n);
  }
  return received;
}

}  // namespace pegfall::server::testing
