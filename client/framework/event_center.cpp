/*
 * Keeps the handler chains behind event dispatch, one center per channel within an app. Adding,
 * removing and dispatching first purge handlers whose target is gone, then compare signatures with
 * the head of the chain. That one comparison is enough because adding refuses a mismatch, so a
 * chain never mixes signatures.
 */
#include "client/framework/event_center.h"

#include <algorithm>
#include <map>

#include "client/app/t_logger.h"
#include "engine/app/app.h"

namespace {
struct EventCenters : engine::Service {
  explicit EventCenters(engine::App&) {}
  // Held by pointer, so a reference handed out by Get stays valid as channels are added.
  std::map<GameElement, std::unique_ptr<EventCenter>> centers;
};
}  // namespace

EventCenter& EventCenter::Get(engine::App& app, GameElement element) {
  auto& slot = app.Get<EventCenters>().centers[element];
  if (!slot) slot = std::make_unique<EventCenter>();
  return *slot;
}

void EventCenter::ClearData(engine::App& app) {
  // The centers are emptied rather than freed: a caller may still hold one,
  // and an empty center is all a fresh one would be.
  for (auto& [element, center] : app.Get<EventCenters>().centers) center->Clear();
}

// Skips dead handlers without erasing them, since the method is const.
int EventCenter::HandlerCount(int id) const {
  auto it = mEventPool.find(id);
  if (it == mEventPool.end()) return 0;
  return static_cast<int>(std::count_if(it->second.begin(), it->second.end(), [](auto& h) { return h->Alive(); }));
}

void EventCenter::DropDead(Chain& chain) {
  std::erase_if(chain, [](const std::shared_ptr<StoredBase>& h) { return !h->Alive(); });
}

void EventCenter::DoAdd(int id, std::shared_ptr<StoredBase> handler) {
  Chain& chain = mEventPool[id];
  // Purging first lets an id whose handlers have all died take a new signature.
  DropDead(chain);
  if (!chain.empty() && chain.front()->Signature() != handler->Signature()) {
    TLogger::Warning("Add event error! The type is not same");
    return;
  }
  chain.push_back(std::move(handler));
}

void EventCenter::DoRemove(int id, std::type_index signature, const detail::HandlerKey& key) {
  auto it = mEventPool.find(id);
  if (it == mEventPool.end()) return;
  Chain& chain = it->second;
  DropDead(chain);
  if (!chain.empty() && chain.front()->Signature() != signature) {
    TLogger::Warning("Remove event error! The type is not same");
    return;
  }
  auto last = std::find_if(chain.rbegin(), chain.rend(), [&](auto& h) { return h->Key() == key; });
  // A reverse iterator's base lies one past its element, hence std::next: a match at index 1
  // erases index 1. Earlier duplicates stay.
  if (last != chain.rend()) chain.erase(std::next(last).base());
}

const EventCenter::Chain* EventCenter::Checked(int id, std::type_index signature) {
  auto it = mEventPool.find(id);
  if (it == mEventPool.end()) return nullptr;
  Chain& chain = it->second;
  DropDead(chain);
  if (chain.empty()) return nullptr;
  // Snapshot relies on this check for its unchecked static cast, and copies the chain so handlers
  // may add or remove during a dispatch.
  if (chain.front()->Signature() != signature)
    throw EventSignatureError("Dispatch event error! The arguments do not match the handlers of event " +
                              std::to_string(id));
  return &chain;
}
