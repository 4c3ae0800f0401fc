#pragma once
// Reuses objects of a default-constructible type. The pool owns every object
// it made; Get hands out a pointer that stays valid until the pool is
// destroyed, and Release takes it back for the next Get.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

template <class T>
class ObjectPool {
 public:
  using Action = std::function<void(T&)>;

  ObjectPool(Action onGet, Action onRelease) : mOnGet(std::move(onGet)), mOnRelease(std::move(onRelease)) {}
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  /// A free object, or a new one; the on-get action runs on it first.
  T* Get() {
    T* x;
    if (mFree.empty()) {
      mOwned.push_back(std::make_unique<T>());
      x = mOwned.back().get();
      ++mCountAll;
    } else {
      x = mFree.back();
      mFree.pop_back();
    }
    if (mOnGet) mOnGet(*x);
    return x;
  }

  /// Takes `x` (from this pool's Get) back. Releasing the object that was
  /// released last, again, does nothing.
  void Release(T* x) {
    if (!x || (!mFree.empty() && mFree.back() == x)) return;
    if (mOnRelease) mOnRelease(*x);
    mFree.push_back(x);
  }

  /// Frees the free objects and restarts the count; objects in use stay valid.
  void Clear() {
    std::erase_if(mOwned, [this](const std::unique_ptr<T>& p) {
      return std::find(mFree.begin(), mFree.end(), p.get()) != mFree.end();
    });
    mFree.clear();
    mCountAll = 0;
  }

  int countAll() const { return mCountAll; }
  int countInactive() const { return static_cast<int>(mFree.size()); }
  int countActive() const { return mCountAll - countInactive(); }

 private:
  Action mOnGet, mOnRelease;
  std::vector<std::unique_ptr<T>> mOwned;
  std::vector<T*> mFree;
  int mCountAll = 0;
};
