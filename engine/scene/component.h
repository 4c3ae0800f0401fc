#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/routine/routine.h"
#include "engine/scene/ref.h"

namespace engine {

class App;
class GameObject;
class Collider;
struct Collision;

/// Behaviour attached to a GameObject. The App calls the lifecycle methods:
/// Awake once when the object is first active; OnEnable/OnDisable as the
/// component or its object switches; Start once before the first FixedUpdate
/// or Update; OnDestroy once, at the end of the frame it was destroyed in.
/// Physics callbacks arrive after each fixed step.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  GameObject& Object() const { return *mObject; }
  App& GetApp() const;
  bool Enabled() const { return mEnabled; }
  void SetEnabled(bool enabled);
  /// Enabled, on an object active in the hierarchy, and not destroyed.
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return mDestroyed; }
  const std::shared_ptr<const void>& AliveToken() const { return mAlive; }

  /// Runs `routine` until its first wait, then on each frame's routine pass.
  /// It stops when this component is destroyed or its object deactivated.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  /// The App stops calling these on a component once their empty base
  /// version has run, so an override must not call the base one.
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

 private:
  friend class GameObject;
  friend class App;
  GameObject* mObject = nullptr;
  std::shared_ptr<const void> mAlive = std::make_shared<char>();
  bool mEnabled = true;
  bool mAwoken = false;
  bool mStarted = false;
  bool mEnabledCalled = false;  ///< OnEnable delivered and not yet undone by OnDisable
  bool mDestroyed = false;
  std::uint8_t mIdle = 0;  ///< bit per App tick list: the base, empty callback ran
  std::size_t mRegistryIndex = 0;  ///< slot in App's component list
};

}  // namespace engine
