#pragma once
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace engine {

/// A map that forgets its least recently used entries once their total cost
/// passes `capacity`. `onEvict` runs for every entry that leaves it (evicted,
/// cleared or destroyed with the cache), so values may own outside resources.
template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
 public:
  using Evict = std::function<void(Value&)>;

  explicit LruCache(std::size_t capacity, Evict onEvict = {}) : mCapacity(capacity), mOnEvict(std::move(onEvict)) {}
  ~LruCache() { Clear(); }
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  /// The entry for `key`, now the most recently used; nullptr when absent.
  Value* Find(const Key& key) {
    auto it = mIndex.find(key);
    if (it == mIndex.end()) return nullptr;
    mEntries.splice(mEntries.begin(), mEntries, it->second);
    return &it->second->value;
  }

  /// Adds (or replaces) an entry, then evicts old ones down to the capacity.
  /// The new entry itself stays even when its cost alone exceeds it.
  Value& Insert(Key key, Value value, std::size_t cost = 1) {
    if (auto it = mIndex.find(key); it != mIndex.end()) Erase(it->second);
    mEntries.push_front(Entry{std::move(key), std::move(value), cost});
    mIndex.emplace(mEntries.front().key, mEntries.begin());
    mCost += cost;
    while (mCost > mCapacity && mEntries.size() > 1) Erase(std::prev(mEntries.end()));
    return mEntries.front().value;
  }

  void Clear() {
    while (!mEntries.empty()) Erase(mEntries.begin());
  }

  std::size_t Size() const { return mEntries.size(); }
  std::size_t Cost() const { return mCost; }

 private:
  struct Entry {
    Key key;
    Value value;
    std::size_t cost;
  };
  using Iterator = typename std::list<Entry>::iterator;

  void Erase(Iterator it) {
    if (mOnEvict) mOnEvict(it->value);
    mCost -= it->cost;
    mIndex.erase(it->key);
    mEntries.erase(it);
  }

  std::size_t mCapacity;
  Evict mOnEvict;
  std::size_t mCost = 0;
  std::list<Entry> mEntries;  ///< most recently used first
  std::unordered_map<Key, Iterator, Hash> mIndex;
};

}  // namespace engine
