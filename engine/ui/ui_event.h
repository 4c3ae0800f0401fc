#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// A list of callbacks a UI element calls when something happens (a click, a
/// new value). Listeners run in the order they were added; a listener may add
/// or remove listeners, which takes effect from the next call.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Returns an id for RemoveListener.
  int AddListener(Listener listener) {
    mListeners.push_back({mNextId, std::move(listener)});
    return mNextId++;
  }
  void RemoveListener(int id) {
    std::erase_if(mListeners, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { mListeners.clear(); }
  bool Empty() const { return mListeners.empty(); }

  void Invoke(Args... args) const {
    std::vector<Entry> listeners = mListeners;
    for (auto& e : listeners) e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> mListeners;
  int mNextId = 1;
};

}  // namespace engine
