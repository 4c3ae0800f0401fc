#pragma once
// A chain of callbacks of one signature, called in the order they were added.
// Adding answers an id that removes that one callback again.
#include <functional>
#include <utility>
#include <vector>

template <class... A>
class CallbackChain {
 public:
  using Function = std::function<void(A...)>;

  int Add(Function fn) {
    mEntries.push_back({mNextId, std::move(fn)});
    return mNextId++;
  }
  void Remove(int id) { std::erase_if(mEntries, [id](const Entry& e) { return e.id == id; }); }
  bool Empty() const { return mEntries.empty(); }

  /// Calls every callback present when the call began; one removed meanwhile is skipped.
  void operator()(A... args) const {
    std::vector<int> ids;
    for (const Entry& e : mEntries) ids.push_back(e.id);
    for (int id : ids)
      for (const Entry& e : mEntries)
        if (e.id == id) {
          Function fn = e.fn;  // the callback may remove itself
          fn(args...);
          break;
        }
  }

 private:
  struct Entry {
    int id;
    Function fn;
  };
  std::vector<Entry> mEntries;
  int mNextId = 1;
};
