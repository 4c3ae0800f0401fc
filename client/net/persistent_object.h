#pragma once
// The run-long objects of the network layer ("[HTTPClient]", "[AdminApi]"):
// a named object kept across scene loads, carrying one component, made on
// first use and reached through the App.
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/app/app.h"
#include "engine/app/service.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

class PersistentObjects : public engine::Service {
 public:
  explicit PersistentObjects(engine::App&) {}
  std::unordered_map<std::type_index, engine::Ref<engine::Component>> slots;
};

/// The App's T on the persistent object `name`: created with both on first
/// use, and again should the object have been destroyed.
template <class T>
T& PersistentInstance(engine::App& app, std::string_view name) {
  engine::Ref<engine::Component>& slot = app.Get<PersistentObjects>().slots[typeid(T)];
  if (engine::Component* existing = slot.Get(); existing && !existing->IsDestroyed())
    return static_cast<T&>(*existing);
  engine::GameObject& object = app.CreateObject(std::string(name));
  app.Scenes().DontDestroyOnLoad(object);
  T& created = object.AddComponent<T>();
  slot = engine::MakeRef<engine::Component>(&created);
  return created;
}
