#pragma once
// A growable list with stack and queue conveniences.
#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

template <class T>
class ExList {
 public:
  static constexpr int kDefaultCapacity = 10;

  explicit ExList(int capacity = kDefaultCapacity) { mItems.reserve(capacity > 0 ? capacity : 0); }

  void Add(T x) { mItems.push_back(std::move(x)); }
  /// Appends `x` unless the list already holds an equal element.
  bool AddNoMul(const T& x) {
    if (Contains(x)) return false;
    mItems.push_back(x);
    return true;
  }
  bool Contains(const T& x) const { return std::find(mItems.begin(), mItems.end(), x) != mItems.end(); }

  /// Element `i`; throws std::out_of_range outside the list.
  T& Get(int i) { return mItems.at(static_cast<std::size_t>(i)); }
  const T& Get(int i) const { return mItems.at(static_cast<std::size_t>(i)); }
  T& operator[](int i) { return Get(i); }
  const T& operator[](int i) const { return Get(i); }

  /// The first or last element, or T{} for an empty list.
  T GetFirst() const { return mItems.empty() ? T{} : mItems.front(); }
  T GetLast() const { return mItems.empty() ? T{} : mItems.back(); }
  /// Removes and returns the first or last element, or T{} for an empty list.
  T PopFirst() {
    if (mItems.empty()) return T{};
    T x = std::move(mItems.front());
    mItems.erase(mItems.begin());
    return x;
  }
  T PopLast() {
    if (mItems.empty()) return T{};
    T x = std::move(mItems.back());
    mItems.pop_back();
    return x;
  }

  int Count() const { return static_cast<int>(mItems.size()); }
  void Clear() { mItems.clear(); }

  std::span<const T> Items() const { return mItems; }
  auto begin() { return mItems.begin(); }
  auto end() { return mItems.end(); }
  auto begin() const { return mItems.begin(); }
  auto end() const { return mItems.end(); }

 private:
  std::vector<T> mItems;
};
