#pragma once
#include <memory>

namespace engine {

/// A weak handle to a GameObject or Component: it reads as empty once the
/// object has been freed (at the end of the frame it was destroyed in), so
/// callbacks that outlive their target can check before touching it.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* ptr, std::weak_ptr<const void> alive) : mPtr(ptr), mAlive(std::move(alive)) {}

  T* Get() const { return mAlive.expired() ? nullptr : mPtr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  T* mPtr = nullptr;
  std::weak_ptr<const void> mAlive;
};

/// A Ref to any GameObject or Component (or subclass): `MakeRef(this)`.
template <class T>
Ref<T> MakeRef(T* object) {
  return object ? Ref<T>(object, object->AliveToken()) : Ref<T>();
}

}  // namespace engine
