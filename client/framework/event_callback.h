#pragma once
// Handlers of the event center. A handler is a target plus a method, and two
// handlers are equal when both are: `EventCallback<int>(this, &Panel::OnCount)`
// equals every other callback made from the same object and method, so it can
// be removed with a fresh one. A lambda is identified by its target and by
// where it stands in the code (its type).
//
// When the target is a scene object or component, the handler holds a weak
// reference to it: once the target has been freed the handler is never
// called again, and the center drops it.
#include <array>
#include <concepts>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace detail {

struct HandlerKey {
  const void* target = nullptr;
  std::type_index method = typeid(void);  ///< type of the method pointer, function pointer or lambda
  std::array<unsigned char, 2 * sizeof(void*)> value{};  ///< the pointer itself; zeros for a lambda
  bool operator==(const HandlerKey&) const = default;
};

template <class P>
HandlerKey KeyOf(const void* target, P pointer) {
  static_assert(sizeof(P) <= sizeof(HandlerKey::value) && std::is_trivially_copyable_v<P>);
  HandlerKey key{target, typeid(P), {}};
  std::memcpy(key.value.data(), &pointer, sizeof(P));
  return key;
}

template <class C>
concept HasAliveToken = requires(const C& c) {
  { c.AliveToken() } -> std::convertible_to<std::shared_ptr<const void>>;
};

template <class C>
std::weak_ptr<const void> AliveOf(const C* target) {
  if constexpr (HasAliveToken<C>) {
    if (target) return target->AliveToken();
  }
  return {};
}

/// What every handler signature shares: identity and the liveness of its target.
template <class Signature>
class Handler {
 public:
  const HandlerKey& Key() const { return mKey; }
  const std::function<Signature>& Function() const { return mFunction; }
  /// False once a scene target has been freed.
  bool Alive() const { return !mWatched || !mAlive.expired(); }

 protected:
  Handler(HandlerKey key, std::function<Signature> fn, std::weak_ptr<const void> alive)
      : mKey(key), mFunction(std::move(fn)), mAlive(std::move(alive)), mWatched(!mAlive.expired()) {}

 private:
  HandlerKey mKey;
  std::function<Signature> mFunction;
  std::weak_ptr<const void> mAlive;
  bool mWatched;
};

}  // namespace detail

/// A handler with no result and the arguments T... (at most three are used).
template <class... T>
class EventCallback : public detail::Handler<void(T...)> {
  using Base = detail::Handler<void(T...)>;

 public:
  template <class C, class... P>
    requires(sizeof...(P) == sizeof...(T) && (std::same_as<std::decay_t<P>, T> && ...))
  EventCallback(C* target, void (C::*method)(P...))
      : Base(detail::KeyOf(target, method), [target, method](T... a) { (target->*method)(std::move(a)...); },
             detail::AliveOf<C>(target)) {}

  template <class C, class... P>
    requires(sizeof...(P) == sizeof...(T) && (std::same_as<std::decay_t<P>, T> && ...))
  EventCallback(const C* target, void (C::*method)(P...) const)
      : Base(detail::KeyOf(target, method), [target, method](T... a) { (target->*method)(std::move(a)...); },
             detail::AliveOf<C>(target)) {}

  EventCallback(void (*function)(T...)) : Base(detail::KeyOf(nullptr, function), function, {}) {}

  template <class C, class F>
    requires(!std::is_member_function_pointer_v<F> && std::is_invocable_r_v<void, F&, T...>)
  EventCallback(const C* target, F lambda)
      : Base({target, typeid(F), {}}, std::move(lambda), detail::AliveOf<C>(target)) {}
};

/// A handler with a result of type R and the arguments T...
template <class R, class... T>
class FuncCallback : public detail::Handler<R(T...)> {
  using Base = detail::Handler<R(T...)>;

 public:
  template <class C, class... P>
    requires(sizeof...(P) == sizeof...(T) && (std::same_as<std::decay_t<P>, T> && ...))
  FuncCallback(C* target, R (C::*method)(P...))
      : Base(detail::KeyOf(target, method), [target, method](T... a) { return (target->*method)(std::move(a)...); },
             detail::AliveOf<C>(target)) {}

  template <class C, class... P>
    requires(sizeof...(P) == sizeof...(T) && (std::same_as<std::decay_t<P>, T> && ...))
  FuncCallback(const C* target, R (C::*method)(P...) const)
      : Base(detail::KeyOf(target, method), [target, method](T... a) { return (target->*method)(std::move(a)...); },
             detail::AliveOf<C>(target)) {}

  FuncCallback(R (*function)(T...)) : Base(detail::KeyOf(nullptr, function), function, {}) {}

  template <class C, class F>
    requires(!std::is_member_function_pointer_v<F> && std::is_invocable_r_v<R, F&, T...>)
  FuncCallback(const C* target, F lambda)
      : Base({target, typeid(F), {}}, std::move(lambda), detail::AliveOf<C>(target)) {}
};
