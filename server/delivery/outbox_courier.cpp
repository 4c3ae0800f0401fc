/*
 * Sends waiting outbox entries through libcurl, mails over SMTP and all other entries as a JSON
 * POST to the SMS gateway. Each round reads the pending entries, then claims, sends and records
 * them one at a time. The network transfer runs between two store writes, not inside one, so a
 * slow peer holds no transaction open. The send functions return an empty string for success and
 * an error text otherwise, and that text decides whether the entry is marked sent or given a
 * failed attempt. The background thread repeats such rounds until Stop raises the flag guarded by
 * mMutex.
 */
#include "server/delivery/outbox_courier.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <pthread.h>
#include <spdlog/spdlog.h>

#include <cstring>
#include <ctime>
#include <memory>

namespace pegfall::server {
namespace {

constexpr long kTimeoutMs = 10000;
constexpr int kBatch = 20;

// One deleter serves both libcurl handle kinds; the pointer type picks the overload.
struct CurlFree {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Upload {
  std::string text;
  std::size_t sent = 0;
};

// Called by libcurl repeatedly until it returns 0, which ends the mail. With 100 bytes of text and
// room for 64, the calls return 64, 36 and 0.
std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const std::size_t n = std::min(size * count, upload->text.size() - upload->sent);
  std::memcpy(buffer, upload->text.data() + upload->sent, n);
  upload->sent += n;
  return n;
}

// Claims every byte as consumed: a smaller count would make libcurl fail the transfer, and with no
// callback the reply would go to stdout.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

std::string MailDate() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return text;
}

std::string SendMail(const MailSettings& mail, const OutboxEntry& e) {
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) return "curl could not start";
  Upload upload;
  // The empty line after the headers separates them from the body. Sender and recipient appear
  // here for the reader and again below as the SMTP envelope, which is what routes the mail.
  upload.text = "Date: " + MailDate() + "\r\nFrom: " + mail.from + "\r\nTo: " + e.recipient + "\r\nSubject: " +
                e.subject + "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + e.body;
  const std::string from = "<" + mail.from + ">";
  // libcurl keeps only a pointer to this list, so it must live until the transfer has ended.
  std::unique_ptr<curl_slist, CurlFree> to(curl_slist_append(nullptr, ("<" + e.recipient + ">").c_str()));
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, mail.smtpUrl.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, to.get());
  curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadUpload);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  // Keeps libcurl from using signals for time-outs, which is unsuitable in a process with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, kTimeoutMs);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMs);
  if (!mail.username.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, mail.username.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, mail.password.c_str());
    // Credentials go only over an encrypted connection.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  }
  const CURLcode result = curl_easy_perform(c);
  return result == CURLE_OK ? std::string() : std::string("SMTP: ") + curl_easy_strerror(result);
}

std::string SendSms(const SmsSettings& sms, const OutboxEntry& e) {
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) return "curl could not start";
  const std::string body = nlohmann::ordered_json{{"to", e.recipient}, {"text", e.body}}.dump();
  std::unique_ptr<curl_slist, CurlFree> headers(curl_slist_append(nullptr, "Content-Type: application/json"));
  if (!sms.authorization.empty()) {
    // Appending returns the head of the list, so ownership is released first and taken back with
    // the result; otherwise reset would free the list still in use.
    headers.reset(curl_slist_append(headers.release(), ("Authorization: " + sms.authorization).c_str()));
  }
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, sms.gatewayUrl.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  // The body is not copied by libcurl, so `body` has to outlive the perform call.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, kTimeoutMs);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMs);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  const CURLcode result = curl_easy_perform(c);
  if (result != CURLE_OK) return std::string("SMS gateway: ") + curl_easy_strerror(result);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // libcurl reports CURLE_OK for any completed HTTP exchange, so the status is judged separately:
  // 204 counts as delivered, 503 as a failure.
  return status >= 200 && status < 300 ? std::string() : "SMS gateway: HTTP status " + std::to_string(status);
}

}  // namespace

OutboxCourier::OutboxCourier(Store& store, const CashOutSettings& settings, const Clock& clock)
    : mStore(store), mSettings(settings), mClock(clock) {
  // The static makes this run once per process, however many couriers are built, and before any of
  // their threads starts.
  static const CURLcode global = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (global != CURLE_OK) spdlog::error("outbox: curl_global_init failed: {}", curl_easy_strerror(global));
}

OutboxCourier::~OutboxCourier() { Stop(); }

void OutboxCourier::Start() {
  // Assigning to a thread that is still joinable would terminate the process, so a second Start
  // does nothing.
  if (mThread.joinable() || (mSettings.mail.smtpUrl.empty() && mSettings.sms.gatewayUrl.empty())) return;
  mThread = std::thread([this] {
    pthread_setname_np(pthread_self(), "pegfall-outbox");
    std::unique_lock lock(mMutex);
    while (!mStopping) {
      // The lock is dropped for the whole round, so Stop can set the flag while a delivery is
      // running.
      lock.unlock();
      try {
        DeliverWaiting();
      } catch (const std::exception& e) {
        // An exception leaving the thread function would end the process; logged here, it costs
        // only the rest of this round.
        spdlog::error("outbox: {}", e.what());
      }
      lock.lock();
      mWake.wait_for(lock, std::chrono::seconds(1), [this] { return mStopping; });
    }
  });
}

void OutboxCourier::Stop() {
  {
    // Setting the flag under the mutex keeps the wake-up from falling between the thread's check
    // and its wait.
    std::lock_guard lock(mMutex);
    mStopping = true;
  }
  mWake.notify_all();
  // Waits for a round in progress to finish. The joinable check lets the destructor call Stop
  // again after an explicit one.
  if (mThread.joinable()) mThread.join();
}

std::string OutboxCourier::Deliver(const OutboxEntry& entry) const {
  if (entry.channel == "mail") return SendMail(mSettings.mail, entry);
  return SendSms(mSettings.sms, entry);
}

int OutboxCourier::DeliverWaiting() {
  std::vector<OutboxEntry> waiting;
  mStore.Read([&](StoreTx& tx) { waiting = tx.Cash().PendingOutbox(kBatch * 4); });
  int delivered = 0;
  for (const OutboxEntry& entry : waiting) {
    const bool configured = entry.channel == "mail" ? !mSettings.mail.smtpUrl.empty() : !mSettings.sms.gatewayUrl.empty();
    // Skipped before claiming, so an entry this node cannot send is left untouched. An entry with
    // 9 attempts is tried once more, one with 10 is not.
    if (!configured || entry.attempts >= kMaxAttempts) continue;
    // Every node runs a courier: only the one that takes the entry sends it.
    const std::int64_t now = mClock.NowSeconds();
    bool taken = false;
    // The time is read afresh for each entry, so a claim late in a slow round still gets its full
    // 120 seconds.
    mStore.Write([&](StoreTx& tx) { taken = tx.Cash().ClaimOutbox(entry.id, now, now + kClaimSeconds); });
    if (!taken) continue;
    const std::string error = Deliver(entry);
    // A separate write after the transfer; the clock is read again because sending may have taken
    // several seconds.
    mStore.Write([&](StoreTx& tx) {
      if (error.empty()) {
        tx.Cash().MarkSent(entry.id, mClock.NowSeconds());
      } else {
        tx.Cash().MarkAttempt(entry.id, error);
      }
    });
    if (error.empty()) {
      ++delivered;
    } else {
      spdlog::warn("outbox: {} #{} not delivered: {}", entry.channel, entry.id, error);
    }
  }
  return delivered;
}

}  // namespace pegfall::server
