/*
 * Holds finished answers until the owner delivers them, so callbacks run from DeliverAll and not
 * from Push or Cancel. DeliverAll moves the queue into a separate batch, and Cancel searches both,
 * which lets a callback cancel a later answer of the same batch.
 */
#include "engine/http/completion_queue.h"

#include <exception>
#include <utility>

#include "engine/app/log.h"

namespace engine {

HttpResponse FailureResponse(HttpFailure failure, std::string error) {
  HttpResponse response;
  response.failure = failure;
  response.error = std::move(error);
  return response;
}

void CompletionQueue::Push(HttpRequestId id, HttpClient::Callback done, HttpResponse response) {
  mQueue.push_back({id, std::move(done), std::move(response)});
}

bool CompletionQueue::Cancel(HttpRequestId id) {
  // Only the response is swapped; the entry keeps its place and its callback, which still runs.
  auto cancel = [](Entry& e) { e.response = FailureResponse(HttpFailure::Cancelled, "cancelled"); };
  for (std::size_t i = mNext; i < mDelivering.size(); ++i)
    if (mDelivering[i].id == id) {
      cancel(mDelivering[i]);
      return true;
    }
  for (Entry& e : mQueue)
    if (e.id == id) {
      cancel(e);
      return true;
    }
  return false;
}

void CompletionQueue::DeliverAll() {
  // A callback that polls again must not restart the batch under our feet.
  if (mInDelivery) return;
  mInDelivery = true;
  mDelivering.assign(std::make_move_iterator(mQueue.begin()), std::make_move_iterator(mQueue.end()));
  mQueue.clear();
  for (mNext = 0; mNext < mDelivering.size();) {
    // mNext moves on before the call, so Cancel from inside the callback can't match the entry
    // being delivered.
    Entry entry = std::move(mDelivering[mNext++]);
    if (!entry.done) continue;
    try {
      entry.done(entry.response);
    } catch (const std::exception& e) {
      LogError(std::string("HTTP callback threw: ") + e.what());
    } catch (...) {
      LogError("HTTP callback threw a non-standard exception");
    }
  }
  mDelivering.clear();
  mNext = 0;
  mInDelivery = false;
}

}  // namespace engine
