#pragma once
// Backend-side helper (not for game code): the answers a client has ready,
// delivered at its next Poll.
#include <cstddef>
#include <deque>
#include <vector>

#include "engine/http/http_client.h"

namespace engine {

/// A response with no HTTP answer: status 0, empty body.
HttpResponse FailureResponse(HttpFailure failure, std::string error);

class CompletionQueue {
 public:
  void Push(HttpRequestId id, HttpClient::Callback done, HttpResponse response);
  /// Turns a queued, not yet delivered answer into `Cancelled`; false when
  /// `id` is not waiting here.
  bool Cancel(HttpRequestId id);
  /// Calls back, in order, everything queued before this call. What the
  /// callbacks queue waits for the next call; a throwing callback is logged.
  void DeliverAll();
  std::size_t Size() const { return mQueue.size(); }

 private:
  struct Entry {
    HttpRequestId id;
    HttpClient::Callback done;
    HttpResponse response;
  };
  std::deque<Entry> mQueue;
  std::vector<Entry> mDelivering;  ///< the batch DeliverAll is working through
  std::size_t mNext = 0;           ///< first entry of mDelivering not yet called back
  bool mInDelivery = false;
};

}  // namespace engine
