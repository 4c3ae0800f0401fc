#pragma once
// Shared managers: one instance per App, carried as components by the
// persistent host object "GlobalSingleton".
//
// Access is `APIManager::Instance(app)`. What the game calls "static" lives in
// a registry owned by the App (a service), not in process-wide statics, so a
// test that builds a fresh App gets fresh managers and a fresh host, and two
// Apps never share one. Passing the App keeps the dependency visible at the
// call site; components pass `GetApp()`.
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/app/app.h"
#include "engine/app/service.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

/// Per-App state of every BaseSingleton<T>: the host object and, per T,
/// the instance and its quit flag.
class SingletonRegistry : public engine::Service {
 public:
  static constexpr std::string_view kHostName = "GlobalSingleton";

  explicit SingletonRegistry(engine::App& app) : mApp(app) {}

  struct Slot {
    bool isQuit = false;   ///< the instance was destroyed; no new one is made
    bool bound = false;    ///< an instance was taken or made
    engine::Ref<engine::Component> instance;
  };
  Slot& SlotOf(std::type_index type) { return mSlots[type]; }

  /// The host object: found by name on first use, or created and kept across scene loads.
  engine::GameObject& Host();

 private:
  engine::App& mApp;
  engine::Ref<engine::GameObject> mHost;
  std::unordered_map<std::type_index, Slot> mSlots;
};

template <class T>
class BaseSingleton : public engine::Component {
 public:
  /// The manager of type T in `app`: an existing active T anywhere in the
  /// loaded scenes, else a new T on the host object. Null once the instance
  /// has been destroyed, so nothing is re-created while the App shuts down.
  static T* Instance(engine::App& app);
  /// Whether T's instance has been destroyed.
  static bool IsQuit(engine::App& app);

  /// One-time preparation, called by SingletonManager for the managers it sets up.
  virtual void Setup() {}

 private:
  static T* FindExisting(engine::App& app);
};

template <class T>
T* BaseSingleton<T>::FindExisting(engine::App& app) {
  for (engine::Component* c : app.AllComponents()) {
    if (!c || c->IsDestroyed() || !c->Object().ActiveInHierarchy()) continue;
    if (auto* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

template <class T>
bool BaseSingleton<T>::IsQuit(engine::App& app) {
  SingletonRegistry::Slot& slot = app.Get<SingletonRegistry>().SlotOf(typeid(T));
  if (!slot.isQuit && slot.bound) {
    engine::Component* c = slot.instance.Get();
    slot.isQuit = !c || c->IsDestroyed();
  }
  return slot.isQuit;
}

template <class T>
T* BaseSingleton<T>::Instance(engine::App& app) {
  SingletonRegistry& registry = app.Get<SingletonRegistry>();
  SingletonRegistry::Slot& slot = registry.SlotOf(typeid(T));  // stable: map nodes do not move
  if (IsQuit(app)) return nullptr;
  if (slot.bound) return static_cast<T*>(slot.instance.Get());
  // A T that asks for itself in Awake is found here: it is attached before it wakes.
  T* instance = FindExisting(app);
  if (!instance) instance = &registry.Host().AddComponent<T>();
  slot.bound = true;
  slot.instance = engine::MakeRef<engine::Component>(instance);
  return instance;
}
