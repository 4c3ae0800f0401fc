#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/app/service.h"
#include "engine/physics/collision.h"
#include "engine/scene/math.h"
#include "engine/scene/ref.h"

class b2Body;
class b2Contact;
class b2Fixture;
class b2World;

namespace engine {

class App;
class Collider;
class GameObject;
class Rigidbody;
struct ColliderShape;

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Vec3 point;      ///< world units; z is the ray origin's
  Vec3 normal;     ///< surface normal at the hit
  float distance = 0;
};

enum class QueryTriggers { Ignore, Collide };

/// The App's 2D physics world (Box2D), in the x/y plane with gravity along −y.
/// Its Physics hook runs one step of Clock::kFixedStep per fixed step, moves
/// the objects of the bodies, and then delivers collision and trigger events
/// to every component of both objects. Events are delivered after the step,
/// so handlers may create, move, deactivate and destroy objects.
///
/// Exit comes once per contact that got its Enter: when the contact ends, and
/// also when either side is deactivated, disabled or destroyed (then only the
/// side still there hears it, at once, or after the event being delivered).
class PhysicsWorld final : public Service {
 public:
  /// Box2D metres per game unit: balls of 0.1–0.2 units become 0.5–1 m,
  /// a 3×5 board 15×25 m. Box2D moves a body at most 2 m per step, so the
  /// fastest a body can go is 2 / kMetresPerUnit / kFixedStep = 20 units/s.
  static constexpr float kMetresPerUnit = 5.0f;

  explicit PhysicsWorld(App& app);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// World units per second²; (0, −9.81) at start. Changing it wakes every body.
  Vec3 Gravity() const { return mGravity; }
  void SetGravity(Vec3 gravity);

  /// Closest collider the ray meets within `maxDistance` world units, in the
  /// x/y plane (the z of `direction` is ignored). A ray starting inside a
  /// shape does not hit that shape.
  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                    QueryTriggers triggers = QueryTriggers::Collide);
  /// Colliders overlapping a circle, each once, in no particular order.
  std::vector<Collider*> OverlapCircle(Vec3 center, float radius, QueryTriggers triggers = QueryTriggers::Collide);

  /// One fixed step now: apply component changes, step, move objects,
  /// deliver events. The Physics hook calls it; tools and benchmarks may too.
  void Step();
  std::uint64_t StepCount() const { return mSteps; }

  /// What Box2D keeps now, for benchmarks that compare its work with a bare world.
  struct Counts {
    int bodies = 0, awakeBodies = 0, contacts = 0, touchingContacts = 0, proxies = 0;
    float lastStepMs = 0;  ///< Box2D's own time for the last step
  };
  Counts NativeCounts() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  class Listener;
  class Poses;

  enum class EventKind : std::uint8_t { Enter, Stay, Exit };
  struct Event {
    EventKind kind;
    bool trigger;
    Collider* a;  ///< lower id
    Collider* b;
    std::uint64_t serial;  ///< one touch between a and b
    Vec2 point;            ///< metres
    Vec2 normal;           ///< from a towards b
    Vec2 relative;         ///< velocity of b minus a at the point, m/s
    std::uint8_t heard = 0;  ///< Stay: the sides that heard the Enter
  };
  /// Two colliders touching through one or more fixture contacts.
  struct Pair {
    std::uint64_t key;
    std::uint64_t serial;
    Ref<Collider> a, b;
    bool trigger;
    std::uint64_t beganStep;
    int contactCount = 0;
    b2Contact* contacts[9] = {};  // up to 3 × 3 fixtures
    Vec2 lastPoint, lastNormal;
    std::uint8_t heard = 0;  ///< sides that heard the Enter (bit 1: a, bit 2: b)
  };

  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  void Add(Collider& collider);
  void Remove(Collider& collider);

  /// Brings Box2D up to date with the components; queues what that ends.
  void Sync();
  void SyncBody(Rigidbody& body, Poses& poses);
  void SyncCollider(Collider& collider, Poses& poses);
  /// New fixtures for `shapes`; an own static body at `position` / `angle` when no Rigidbody carries them.
  void Rebuild(Collider& collider, const ColliderShape* shapes, int count, Vec3 position, float angle);
  void DetachFixtures(Collider& collider);
  void ApplyMaterial(Collider& collider);
  void ApplyMass(Rigidbody& body);
  void WriteBack();
  void SweepTriggers();
  void QueueStays();
  void Flush();
  void Deliver(const Event& event);
  void DeliverTo(const Event& event, Collider& receiver, Collider& other, bool receiverIsA);

  void OnBegin(b2Contact* contact);
  void OnEnd(b2Contact* contact);
  /// The event's data from `contact` (remembered in the pair for its Exit).
  Event Snapshot(EventKind kind, Pair& pair, b2Contact* contact);
  void QueuePassThrough(Collider& a, Collider& b);
  static std::uint64_t PairKey(const Collider& a, const Collider& b);

  App& mApp;
  int mHook = 0;
  Vec3 mGravity{0, -9.81f, 0};
  std::unique_ptr<Listener> mListener;
  std::unique_ptr<b2World> mB2;
  std::vector<Rigidbody*> mBodies;
  std::vector<Collider*> mColliders;
  int mTriggerCount = 0;
  std::uint32_t mNextColliderId = 0;
  std::uint64_t mSteps = 0;
  std::uint64_t mNextSerial = 0;

  std::vector<Pair> mPairs;
  std::unordered_map<std::uint64_t, std::size_t> mPairIndex;
  std::vector<std::uint64_t> mStepKeys;  ///< pairs that began or ended in this step
  std::vector<Event> mQueue;
  /// Sides (bit 1: a, bit 2: b) that heard the Enter of a touch, by serial,
  /// until its Exit; a pair still touching keeps a copy for its Stays.
  std::unordered_map<std::uint64_t, std::uint8_t> mEntered;
  bool mDelivering = false;
  bool mSyncing = false;  ///< events wait: Sync runs no handler
};

}  // namespace engine
