#pragma once
// Notifications between subsystems: an event id (int) maps to a chain of
// handlers that all share one signature; a dispatch calls each of them in
// the order they were added.
//
// One center per GameElement channel and per App (`EventCenter::Get(app)`),
// so a fresh App starts with no handlers. The game uses channel Default only.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "client/framework/event_callback.h"

namespace engine {
class App;
}

enum class GameElement : std::int32_t {
  None = 0,
  Default = 1,
  Module = 2,
  SafeScene = 3,
  FightScene = 4,
  Audio = 5,
  Video = 6,
  Hero = 7,
  Monster = 8,
  Npc = 9,
};

/// A dispatch whose arguments or result type do not match the handlers of the id.
class EventSignatureError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class EventCenter {
 public:
  /// The center of `element` in `app`, created on first use.
  static EventCenter& Get(engine::App& app, GameElement element = GameElement::Default);
  /// Clears every center of `app`. Centers already handed out stay usable, as empty ones.
  static void ClearData(engine::App& app);

  /// Appends `handler` to the chain of `id`. A handler whose signature differs
  /// from the chain's is refused with the warning "Add event error! The type is not same".
  template <class... T>
  void Add(int id, EventCallback<T...> handler) {
    DoAdd(id, std::make_shared<Stored<void(T...)>>(std::move(handler)));
  }
  template <class R, class... T>
  void Add(int id, FuncCallback<R, T...> handler) {
    DoAdd(id, std::make_shared<Stored<R(T...)>>(std::move(handler)));
  }
  /// Shorthand for Add(id, EventCallback/FuncCallback(target, method)).
  template <class C, class R, class... P>
  void Add(int id, C* target, R (C::*method)(P...)) {
    Add(id, MakeCallback(target, method));
  }

  /// Takes the last equal handler out of the chain of `id`; the id stays, even
  /// with an empty chain. A handler of another signature is refused with the
  /// warning "Remove event error! The type is not same".
  template <class... T>
  void Remove(int id, const EventCallback<T...>& handler) {
    DoRemove(id, typeid(void(T...)), handler.Key());
  }
  template <class R, class... T>
  void Remove(int id, const FuncCallback<R, T...>& handler) {
    DoRemove(id, typeid(R(T...)), handler.Key());
  }
  template <class C, class R, class... P>
  void Remove(int id, C* target, R (C::*method)(P...)) {
    Remove(id, MakeCallback(target, method));
  }

  /// Forgets `id` with its whole chain.
  void Delete(int id) { mEventPool.erase(id); }

  /// Calls every handler of `id` with the arguments, whose types are named
  /// and must be the handlers' own: `Dispatch<bool, std::string>(id, ok, data)`.
  /// Nothing happens for an id without handlers. Throws EventSignatureError
  /// when the chain has another signature; a handler's failure ends the
  /// dispatch and reaches the caller.
  template <class... T>
  void Dispatch(int id, std::type_identity_t<T>... args) {
    auto snapshot = Snapshot<void(T...)>(id);
    for (auto& h : snapshot)
      if (h->Alive()) h->Function()(args...);
  }

  /// The same for a chain of functions: the result of the last handler, or
  /// nothing when the id has no handlers. Throws EventSignatureError when the
  /// chain's arguments or result type differ.
  template <class R, class... T>
  std::optional<R> DispatchFunc(int id, std::type_identity_t<T>... args) {
    auto snapshot = Snapshot<R(T...)>(id);
    std::optional<R> result;
    for (auto& h : snapshot)
      if (h->Alive()) result = h->Function()(args...);
    return result;
  }

  /// Forgets every id of this center.
  void Clear() { mEventPool.clear(); }

  /// Whether `id` is known (possibly with an empty chain), and its handler count.
  bool Contains(int id) const { return mEventPool.count(id) != 0; }
  int HandlerCount(int id) const;

 private:
  struct StoredBase {
    virtual ~StoredBase() = default;
    virtual std::type_index Signature() const = 0;
    virtual const detail::HandlerKey& Key() const = 0;
    virtual bool Alive() const = 0;
  };
  template <class Sig>
  struct Stored : StoredBase {
    template <class H>
    explicit Stored(H h) : handler(std::move(h)) {}
    std::type_index Signature() const override { return typeid(Sig); }
    const detail::HandlerKey& Key() const override { return handler.Key(); }
    bool Alive() const override { return handler.Alive(); }
    const std::function<Sig>& Function() const { return handler.Function(); }
    detail::Handler<Sig> handler;
  };
  using Chain = std::vector<std::shared_ptr<StoredBase>>;

  template <class C, class R, class... P>
  static auto MakeCallback(C* target, R (C::*method)(P...)) {
    if constexpr (std::is_void_v<R>)
      return EventCallback<std::decay_t<P>...>(target, method);
    else
      return FuncCallback<R, std::decay_t<P>...>(target, method);
  }

  /// Handlers whose scene target has been freed can never be called or
  /// meaningfully removed again, and must not match a new object at the same address.
  static void DropDead(Chain& chain);
  void DoAdd(int id, std::shared_ptr<StoredBase> handler);
  void DoRemove(int id, std::type_index signature, const detail::HandlerKey& key);
  /// The live chain of `id` as it stands now, checked against `signature`.
  const Chain* Checked(int id, std::type_index signature);

  template <class Sig>
  std::vector<std::shared_ptr<Stored<Sig>>> Snapshot(int id) {
    std::vector<std::shared_ptr<Stored<Sig>>> out;
    if (const Chain* chain = Checked(id, typeid(Sig))) {
      out.reserve(chain->size());
      for (auto& h : *chain) out.push_back(std::static_pointer_cast<Stored<Sig>>(h));
    }
    return out;
  }

  std::unordered_map<int, Chain> mEventPool;
};
