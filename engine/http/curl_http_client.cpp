/*
 * Runs HTTP requests on one curl multi handle without blocking. Send validates and prepares a
 * Transfer and starts it, or leaves it in the map until its sendWhen agrees. Each Poll starts such
 * waiting transfers, lets curl move data through OnBody and OnHeader, turns finished transfers
 * into responses and then delivers them. Failures and cancellations take the same way through the
 * completion queue, so done is never called from inside Send or Cancel.
 */
#include "engine/http/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/app/log.h"
#include "engine/http/completion_queue.h"

namespace engine {

namespace {

void GlobalInitOnce() {
  // curl_global_init is not thread-safe; a function-local static runs it once.
  static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (result != CURLE_OK) throw std::runtime_error(std::string("cannot start libcurl: ") + curl_easy_strerror(result));
}

bool SameTextNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// Times are clamped to 1 ms at the low end and 1e6 seconds at the top: 0.0001 s rounds to 0 and
// becomes 1, and 1e6 s gives 1e9 ms, which still fits a 32-bit long.
long TimeoutMs(double seconds) {
  // CheckRequest has made it positive and finite; 0 would mean "no limit" to curl.
  return std::max(1L, std::lround(std::min(seconds, 1e6) * 1000.0));
}

// One request from Send to its answer. Curl keeps raw pointers to this object, its error buffer
// and its request body, so it must stay at one address; hence no copies, and the map holds it by
// unique_ptr.
struct Transfer {
  HttpRequestId id = 0;
  HttpRequest request;
  HttpClient::Callback done;
  std::size_t maxBytes = 0;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  std::string body;
  std::vector<HttpHeader> headers;
  std::size_t headerBytes = 0;
  bool tooLarge = false;
  bool started = false;  ///< handed to the multi handle
  char error[CURL_ERROR_SIZE] = {};

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    // The easy handle goes first because it still refers to the header list.
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headerList);
  }
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  size_t n = size * count;
  // body never grows past maxBytes, so the subtraction can't wrap, while adding n to the size
  // might. With a limit of 10 and 8 bytes held, 2 more pass and 3 are refused.
  if (n > t.maxBytes - t.body.size()) {
    t.tooLarge = true;
    return 0;  // makes curl stop with CURLE_WRITE_ERROR
  }
  t.body.append(data, n);
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  size_t n = size * count;
  // Counts every header line, those of 1xx answers included, and apart from the body, which has
  // the full limit to itself.
  t.headerBytes += n;
  if (t.headerBytes > t.maxBytes) {
    t.tooLarge = true;
    return 0;
  }
  std::string_view line = Trim(std::string_view(data, n));
  if (line.starts_with("HTTP/")) {
    t.headers.clear();  // a new status line: the final answer after a 1xx one
  } else if (std::size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
    t.headers.push_back({std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
  }
  return n;
}

}  // namespace

struct CurlHttpClient::Impl {
  CURLM* multi = nullptr;
  std::size_t maxBytes = 0;
  HttpRequestId nextId = 1;
  std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers;
  CompletionQueue completions;

  // Easy handles must leave the multi handle before they are cleaned up, and the multi handle goes
  // last. Answers not yet delivered are dropped without a callback.
  ~Impl() {
    for (auto& [id, t] : transfers)
      if (t->started) curl_multi_remove_handle(multi, t->easy);
    transfers.clear();
    curl_multi_cleanup(multi);
  }

  /// Sets up the easy handle; empty on success, otherwise what failed.
  std::string Prepare(Transfer& t) {
    t.easy = curl_easy_init();
    if (!t.easy) return "cannot start a transfer";
    bool userExpect = false;
    for (const HttpHeader& h : t.request.headers) {
      userExpect = userExpect || SameTextNoCase(h.name, "Expect");
      // "Name;" is curl's way to send a header with an empty value ("Name:" removes it).
      std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
      curl_slist* grown = curl_slist_append(t.headerList, line.c_str());
      if (!grown) return "out of memory for headers";
      t.headerList = grown;
    }
    if (!userExpect) {
      // Our bodies are small: skip curl's "Expect: 100-continue" round trip on larger POSTs.
      curl_slist* grown = curl_slist_append(t.headerList, "Expect:");
      if (!grown) return "out of memory for headers";
      t.headerList = grown;
    }
    const long timeoutMs = TimeoutMs(t.request.timeoutSeconds);
    // MAXFILESIZE stops an answer whose announced length is too big before its body arrives;
    // OnBody catches those that announce none. The first option that fails ends the setup, since a
    // transfer lacking, say, its protocol limit must not run.
    const CURLcode common[] = {
        curl_easy_setopt(t.easy, CURLOPT_URL, t.request.url.c_str()),
        curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https"),
        curl_easy_setopt(t.easy, CURLOPT_PRIVATE, static_cast<void*>(&t)),
        curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, t.error),
        curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L),
        curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, timeoutMs),
        curl_easy_setopt(t.easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs),
        curl_easy_setopt(t.easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes)),
        curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &OnBody),
        curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, static_cast<void*>(&t)),
        curl_easy_setopt(t.easy, CURLOPT_HEADERFUNCTION, &OnHeader),
        curl_easy_setopt(t.easy, CURLOPT_HEADERDATA, static_cast<void*>(&t)),
        curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headerList),
    };
    for (CURLcode c : common)
      if (c != CURLE_OK) return std::string("cannot set up the transfer: ") + curl_easy_strerror(c);

    const HttpMethod method = t.request.method;
    const bool sendsBody = method == HttpMethod::Post || method == HttpMethod::Put ||
                           (method == HttpMethod::Delete && !t.request.body.empty());
    // Curl doesn't copy POSTFIELDS, so the body must already be in its final place in the
    // Transfer. The explicit size keeps zero bytes in it from ending it early, and lets an empty
    // POST send length 0.
    if (sendsBody) {
      const CURLcode body[] = {
          curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size())),
          curl_easy_setopt(t.easy, CURLOPT_POSTFIELDS, t.request.body.data()),
      };
      for (CURLcode c : body)
        if (c != CURLE_OK) return std::string("cannot set the body: ") + curl_easy_strerror(c);
    }
    // POSTFIELDS alone would send POST, and a DELETE without a body would go out as GET, so the
    // verb is replaced.
    if (method == HttpMethod::Put || method == HttpMethod::Delete) {
      CURLcode c = curl_easy_setopt(t.easy, CURLOPT_CUSTOMREQUEST, HttpMethodName(method).data());
      if (c != CURLE_OK) return std::string("cannot set the method: ") + curl_easy_strerror(c);
    }
    return {};
  }

  // Runs once per transfer, as it moves the body and headers out. tooLarge is tested first because
  // a stop by OnBody or OnHeader reaches here as a plain write error, which would pass for a
  // Network failure. A status such as 404 is an answer, not a failure.
  HttpResponse Outcome(Transfer& t, CURLcode result) {
    if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
      return FailureResponse(HttpFailure::TooLarge, "the answer is larger than " + std::to_string(maxBytes) + " bytes");
    if (result != CURLE_OK) {
      std::string error = curl_easy_strerror(result);
      if (t.error[0]) error += std::string(": ") + t.error;
      return FailureResponse(result == CURLE_OPERATION_TIMEDOUT ? HttpFailure::Timeout : HttpFailure::Network,
                             std::move(error));
    }
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    HttpResponse response;
    response.status = static_cast<int>(status);
    response.body = std::move(t.body);
    response.headers = std::move(t.headers);
    return response;
  }

  /// Hands the transfer to the multi handle; what went wrong, or empty.
  std::string Start(Transfer& t) {
    if (CURLMcode rc = curl_multi_add_handle(multi, t.easy); rc != CURLM_OK)
      return std::string("cannot start the transfer: ") + curl_multi_strerror(rc);
    t.started = true;
    return {};
  }

  /// Starts the transfers whose request waited for its `sendWhen`.
  void StartWaiting() {
    for (auto it = transfers.begin(); it != transfers.end();) {
      Transfer& t = *it->second;
      // Send starts transfers without a sendWhen at once and stores only what started or has one,
      // so the call here never meets an empty function.
      if (t.started || !t.request.sendWhen()) {
        ++it;
        continue;
      }
      if (std::string problem = Start(t); !problem.empty()) {
        completions.Push(t.id, std::move(t.done), FailureResponse(HttpFailure::Network, std::move(problem)));
        it = transfers.erase(it);
        continue;
      }
      ++it;
    }
  }

  // Callbacks are only queued here: they may call Send or Cancel, which change the map and the
  // multi handle used by this loop.
  void CollectFinished() {
    int running = 0;
    CURLMcode rc = curl_multi_perform(multi, &running);
    if (rc != CURLM_OK) LogWarning(std::string("curl_multi_perform: ") + curl_multi_strerror(rc));
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      // Read the message before removing its handle, which frees it.
      CURL* easy = msg->easy_handle;
      CURLcode result = msg->data.result;
      char* priv = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
      auto it = transfers.find(reinterpret_cast<Transfer*>(priv)->id);
      if (it == transfers.end()) continue;
      Transfer& t = *it->second;
      HttpResponse response = Outcome(t, result);
      curl_multi_remove_handle(multi, easy);
      completions.Push(t.id, std::move(t.done), std::move(response));
      transfers.erase(it);
    }
  }
};

CurlHttpClient::CurlHttpClient(std::size_t maxBodyBytes) : mImpl(std::make_unique<Impl>()) {
  GlobalInitOnce();
  mImpl->maxBytes = maxBodyBytes;
  mImpl->multi = curl_multi_init();
  if (!mImpl->multi) throw std::runtime_error("cannot start libcurl's multi interface");
}

CurlHttpClient::~CurlHttpClient() = default;

HttpRequestId CurlHttpClient::Send(HttpRequest request, Callback done) {
  Impl& impl = *mImpl;
  HttpRequestId id = impl.nextId++;
  if (std::string problem = CheckRequest(request); !problem.empty()) {
    impl.completions.Push(id, std::move(done), FailureResponse(HttpFailure::Network, "invalid request: " + problem));
    return id;
  }
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->request = std::move(request);
  t->maxBytes = impl.maxBytes;
  // The request is in t before Prepare, as curl stores pointers into it. On an error t is freed on
  // return; it was never added to multi, so nothing has to be removed.
  std::string problem = impl.Prepare(*t);
  if (problem.empty() && (!t->request.sendWhen || t->request.sendWhen())) problem = impl.Start(*t);
  if (!problem.empty()) {
    impl.completions.Push(id, std::move(done), FailureResponse(HttpFailure::Network, std::move(problem)));
    return id;
  }
  t->done = std::move(done);
  impl.transfers.emplace(id, std::move(t));
  return id;
}

void CurlHttpClient::Cancel(HttpRequestId id) {
  Impl& impl = *mImpl;
  // A finished request has left the map, but its answer can still be turned into Cancelled while
  // it waits in the queue.
  if (auto it = impl.transfers.find(id); it != impl.transfers.end()) {
    if (it->second->started) curl_multi_remove_handle(impl.multi, it->second->easy);
    impl.completions.Push(id, std::move(it->second->done), FailureResponse(HttpFailure::Cancelled, "cancelled"));
    impl.transfers.erase(it);
    return;
  }
  impl.completions.Cancel(id);
}

void CurlHttpClient::Poll() {
  // In this order a request that becomes ready is started and driven in the same Poll, and
  // whatever finishes is delivered in it too.
  mImpl->StartWaiting();
  if (!mImpl->transfers.empty()) mImpl->CollectFinished();
  mImpl->completions.DeliverAll();
}

// Counts requests still waiting for sendWhen as well, but not answers queued for delivery.
std::size_t CurlHttpClient::InFlight() const { return mImpl->transfers.size(); }

}  // namespace engine
