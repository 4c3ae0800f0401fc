#pragma once
// Small builders and an event recorder shared by the physics tests. Sizes are
// the game's: balls about 0.1 units across, pegs a little smaller.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace engine::test {

enum class EventKind { Enter, Stay, Exit, TriggerEnter, TriggerStay, TriggerExit };

/// The callbacks one object got, in order. Held apart from the recorder so a
/// test can still read it after the object is freed.
struct EventLog {
  struct Entry {
    EventKind kind;
    std::string other;
    std::uint64_t step;
    Collision collision;
    Vec3 selfPosition;  ///< where the receiving object was when the event came
  };
  std::vector<Entry> entries;

  int Count(EventKind kind) const {
    int n = 0;
    for (auto& e : entries) n += e.kind == kind;
    return n;
  }
  const Entry* First(EventKind kind) const {
    for (auto& e : entries)
      if (e.kind == kind) return &e;
    return nullptr;
  }
  std::vector<EventKind> Kinds() const {
    std::vector<EventKind> out;
    for (auto& e : entries) out.push_back(e.kind);
    return out;
  }
};

/// Writes down every physics callback its object gets, with the step it came in.
class EventRecorder : public Component {
 public:
  std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
  std::function<void(EventKind, GameObject& other)> onEvent;  ///< runs after recording

  void OnCollisionEnter(const Collision& c) override { Record(EventKind::Enter, *c.gameObject, c); }
  void OnCollisionStay(const Collision& c) override { Record(EventKind::Stay, *c.gameObject, c); }
  void OnCollisionExit(const Collision& c) override { Record(EventKind::Exit, *c.gameObject, c); }
  void OnTriggerEnter(Collider& o) override { Record(EventKind::TriggerEnter, o.Object(), {}); }
  void OnTriggerStay(Collider& o) override { Record(EventKind::TriggerStay, o.Object(), {}); }
  void OnTriggerExit(Collider& o) override { Record(EventKind::TriggerExit, o.Object(), {}); }

 private:
  void Record(EventKind kind, GameObject& other, const Collision& c) {
    log->entries.push_back({kind, other.Name(), GetApp().Get<PhysicsWorld>().StepCount(), c, Object().Position()});
    if (onEvent) onEvent(kind, other);
  }
};

/// Adds a recorder to `o` and returns its log.
inline std::shared_ptr<EventLog> Record(GameObject& o) { return o.AddComponent<EventRecorder>().log; }

inline GameObject& MakeBall(App& app, Vec3 at, float radius = 0.05f, std::string name = "ball") {
  GameObject& o = app.CreateObject(std::move(name));
  o.SetTag("Ball");
  o.SetPosition(at);
  o.AddComponent<CircleCollider>().radius = radius;
  o.AddComponent<Rigidbody>();
  return o;
}

inline GameObject& MakePeg(App& app, Vec3 at, float radius = 0.04f, std::string name = "peg") {
  GameObject& o = app.CreateObject(std::move(name));
  o.SetPosition(at);
  o.AddComponent<CircleCollider>().radius = radius;
  return o;
}

inline GameObject& MakeBox(App& app, Vec3 at, Vec3 size, bool trigger = false, std::string name = "box") {
  GameObject& o = app.CreateObject(std::move(name));
  o.SetPosition(at);
  auto& box = o.AddComponent<BoxCollider>();
  box.size = size;
  box.isTrigger = trigger;
  return o;
}

/// A floor whose top face is at y = 0.
inline GameObject& MakeFloor(App& app, std::string name = "floor") {
  return MakeBox(app, {0, -0.5f, 0}, {10, 1, 1}, false, std::move(name));
}

/// Runs frames until `done` holds or `seconds` of virtual time pass; true if it held.
inline bool AdvanceUntil(App& app, const std::function<bool()>& done, double seconds = 5) {
  int frames = static_cast<int>(seconds / App::kHeadlessFrameDelta);
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    app.AdvanceFrames(1);
  }
  return done();
}

/// Runs exactly `steps` fixed steps (frames of one fixed step each).
inline void AdvanceSteps(App& app, int steps) {
  for (int i = 0; i < steps; ++i) app.Frame(Clock::kFixedStep);
}

}  // namespace engine::test
