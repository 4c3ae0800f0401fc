/*
 * Keeps a Box2D world matched to the scene's Rigidbody and Collider components and turns its
 * contacts into Enter, Stay and Exit callbacks. Step runs in a fixed order: Sync carries component
 * changes into Box2D, the solver moves the bodies, WriteBack copies poses to the objects,
 * SweepTriggers and QueueStays add events, and Flush calls the handlers. Contacts are reported in
 * the middle of Box2D's work, where the world is locked, so they wait in mQueue until Flush.
 * Queries run Sync and Flush first and so see the current fields.
 */
#include "engine/physics/physics_world.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/app/app.h"
#include "engine/app/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {

constexpr float kScale = PhysicsWorld::kMetresPerUnit;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
/// Smallest half extent a shape is built with, metres (Box2D's contact slop).
constexpr float kMinHalfExtent = b2_linearSlop;

// Positions, sizes and velocities go into Box2D's metres through this and come back through
// FromB2. Normals have no unit and must pass through neither.
b2Vec2 ToB2(Vec2 v) { return {v.x * kScale, v.y * kScale}; }
Vec2 FromB2(b2Vec2 v) { return {v.x / kScale, v.y / kScale}; }

/// Sum of the z rotations up the hierarchy, degrees (the board plays in x/y).
float WorldAngle(const GameObject& o) {
  float a = 0;
  for (const GameObject* p = &o; p; p = p->Parent()) a += p->LocalEulerAngles().z;
  return a;
}

// Rebuild stores the owning collider in the user data of each fixture it makes; this reads it
// back.
Collider* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

b2BodyType ToB2(Rigidbody::BodyType type) {
  switch (type) {
    case Rigidbody::BodyType::Dynamic: return b2_dynamicBody;
    case Rigidbody::BodyType::Kinematic: return b2_kinematicBody;
    case Rigidbody::BodyType::Static: return b2_staticBody;
  }
  return b2_dynamicBody;
}

/// Bodies resting on `body` would sleep on in mid-air once it moves or changes.
void WakeTouching(b2Body* body) {
  // The list also holds contacts whose bounding boxes merely overlap, so only the touching ones
  // count.
  for (b2ContactEdge* e = body->GetContactList(); e; e = e->next)
    if (e->contact->IsTouching()) e->other->SetAwake(true);
}

float NonNegative(float value, const char* what, const GameObject& o) {
  // NaN fails this test too and ends up as 0.
  if (value >= 0) return value;
  LogWarning("physics: " + std::string(what) + " of \"" + o.Name() + "\" is below 0; using 0");
  return 0;
}

// A tiny positive size is raised without a word, while 0, a negative size or NaN is also logged.
// Callers share one `warned` flag between the pieces of a collider, so a capsule with a bad radius
// warns once, not three times.
float Extent(float metres, const Collider& c, bool& warned) {
  if (metres > 0) return std::max(metres, kMinHalfExtent);
  if (!warned)
    LogWarning("physics: a collider of \"" + c.Object().Name() + "\" has a size of 0 or less; using the smallest size");
  warned = true;
  return kMinHalfExtent;
}

// Fills only the shape that matches the kind; the caller must pick the same one and ignore the
// other.
void SetShape(const ColliderShape& s, const Collider& owner, b2CircleShape& circle, b2PolygonShape& box,
              bool& warned) {
  if (s.kind == ColliderShape::Kind::Circle) {
    circle.m_p = ToB2(s.center);
    circle.m_radius = Extent(s.radius * kScale, owner, warned);
  } else {
    box.SetAsBox(Extent(s.halfSize.x * kScale, owner, warned), Extent(s.halfSize.y * kScale, owner, warned),
                 ToB2(s.center), 0);
  }
}

// Visits disabled colliders as well, so callbacks check mWorld or mHost before they touch physics
// state.
template <class Fn>
void ForEachCollider(const GameObject& o, Fn fn) {
  for (auto& c : o.Components())
    if (auto* col = dynamic_cast<Collider*>(c.get())) fn(*col);
}

/// Collects every fixture whose box meets the query box.
class FixtureList final : public b2QueryCallback {
 public:
  bool ReportFixture(b2Fixture* fixture) override {
    fixtures.push_back(fixture);
    // Returning false would end the query at the first fixture.
    return true;
  }
  std::vector<b2Fixture*> fixtures;
};

}  // namespace

/// World poses of objects during one pass that runs no game code. Siblings
/// (pegs under the board, balls under their holder) share a parent, so its
/// world transform is worked out once for the run of them, not per child.
class PhysicsWorld::Poses {
 public:
  struct Pose {
    Vec3 position;
    float angle;  ///< about z, degrees
    Vec3 scale;
  };

  // A root object's local pose already is its world pose. Otherwise the parent's frame is applied:
  // a child at (1, 0) under an unrotated parent at (5, 0) with scale 2 reads as (7, 0), and angles
  // add up.
  Pose Read(const GameObject& o) {
    Vec3 position = o.LocalPosition(), scale = o.LocalScale();
    float angle = o.LocalEulerAngles().z;
    const GameObject* parent = o.Parent();
    if (!parent) return {position, angle, scale};
    const Frame& f = FrameOf(*parent);
    return {f.toWorld.TransformPoint(position), f.angle + angle,
            {scale.x * f.scale.x, scale.y * f.scale.y, scale.z * f.scale.z}};
  }

  /// Moves `o` to a world position and z rotation, keeping its x/y rotation.
  void Write(GameObject& o, Vec3 position, float angle) {
    const GameObject* parent = o.Parent();
    Vec3 euler = o.LocalEulerAngles();
    float localAngle = angle;
    if (parent) {
      Frame& f = FrameOf(*parent);
      // The inverse is needed only for writing, so it is worked out on the first Write under a
      // parent and then reused by the siblings.
      if (!f.hasInverse) {
        f.toLocal = f.toWorld.Inverse();
        f.hasInverse = true;
      }
      position = f.toLocal.TransformPoint(position);
      localAngle = angle - f.angle;
    }
    o.SetLocalPosition(position);
    if (localAngle != euler.z) o.SetLocalEulerAngles({euler.x, euler.y, localAngle});
    if (!o.Children().empty()) mFrame.parent = nullptr;  // it may be the cached frame's ancestor
  }

 private:
  struct Frame {
    const GameObject* parent = nullptr;
    Mat4 toWorld, toLocal;
    bool hasInverse = false;
    float angle = 0;
    Vec3 scale;
  };
  Frame& FrameOf(const GameObject& parent) {
    // Only one parent is cached, and only its address is compared. A change to that parent's own
    // transform goes unnoticed, which is why a Poses object must not outlive its pass. The
    // returned reference is overwritten when another parent is asked for.
    if (mFrame.parent != &parent) mFrame = {&parent, parent.LocalToWorld(), {}, false, WorldAngle(parent), parent.LossyScale()};
    return mFrame;
  }
  Frame mFrame;
};

class PhysicsWorld::Listener final : public b2ContactListener {
 public:
  explicit Listener(PhysicsWorld& world) : mPhysics(world) {}
  void BeginContact(b2Contact* contact) override { mPhysics.OnBegin(contact); }
  void EndContact(b2Contact* contact) override { mPhysics.OnEnd(contact); }

 private:
  PhysicsWorld& mPhysics;
};

PhysicsWorld::PhysicsWorld(App& app)
    : mApp(app),
      mListener(std::make_unique<Listener>(*this)),
      mB2(std::make_unique<b2World>(ToB2(mGravity.XY()))) {
  // Box2D keeps a raw pointer to the listener, so mListener has to stay alive while the world
  // steps or destroys bodies.
  mB2->SetContactListener(mListener.get());
  mHook = mApp.AddHook(App::Phase::Physics, 0, [this] { Step(); });
}

// Scene objects are freed before services, so no component is registered here.
PhysicsWorld::~PhysicsWorld() { mApp.RemoveHook(mHook); }

void PhysicsWorld::SetGravity(Vec3 gravity) {
  mGravity = {gravity.x, gravity.y, 0};
  mB2->SetGravity(ToB2(mGravity.XY()));
  // Box2D does not wake bodies when gravity changes, so sleeping ones would go on ignoring the new
  // value.
  for (b2Body* b = mB2->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

// Puts the smaller id in the upper half, so both argument orders give one key: ids 7 and 3 give
// 0x0000000300000007 either way.
std::uint64_t PhysicsWorld::PairKey(const Collider& a, const Collider& b) {
  std::uint32_t lo = std::min(a.mId, b.mId), hi = std::max(a.mId, b.mId);
  return (std::uint64_t{lo} << 32) | hi;
}

// ---------------------------------------------------------------------------
// Registration

void PhysicsWorld::Add(Rigidbody& rb) {
  rb.mWorld = this;
  // The slot is the body's own index in mBodies, which lets Remove close the gap without a search.
  rb.mSlot = mBodies.size();
  mBodies.push_back(&rb);

  GameObject& o = rb.Object();
  auto [p, angle, scale] = Poses().Read(o);
  b2BodyDef def;
  def.type = ToB2(rb.bodyType);
  def.position = ToB2(p.XY());
  def.angle = angle / kRadToDeg;
  def.linearDamping = NonNegative(rb.drag, "drag", o);
  def.angularDamping = NonNegative(rb.angularDrag, "angular drag", o);
  def.gravityScale = rb.useGravity ? 1.0f : 0.0f;
  def.bullet = rb.isBullet;
  def.fixedRotation = rb.freezeRotation;
  rb.mBody = mB2->CreateBody(&def);
  // The mApplied fields record what Box2D was last given. SyncBody compares against them, so a
  // field set here but not recorded would be sent again at the next sync.
  rb.mAppliedType = rb.bodyType;
  rb.mAppliedDrag = rb.drag;
  rb.mAppliedAngularDrag = rb.angularDrag;
  rb.mAppliedGravity = rb.useGravity;
  rb.mAppliedBullet = rb.isBullet;
  rb.mAppliedFreeze = rb.freezeRotation;
  rb.mSyncedPosition = p.XY();
  rb.mSyncedAngle = angle;
  rb.mWorldZ = p.z;
  ApplyMass(rb);
  // Colliders already on the object move over to this body at the next sync.
  ForEachCollider(o, [](Collider& c) {
    if (c.mWorld) c.mRebuild = true;
  });
}

void PhysicsWorld::Remove(Rigidbody& rb) {
  // Its colliders stay, as static ones from the next sync on.
  ForEachCollider(rb.Object(), [&](Collider& c) {
    // Leaves alone the colliders that are not attached to this body, such as disabled ones.
    if (c.mHost != &rb) return;
    // DestroyBody below takes the fixtures along without DetachFixtures, so the trigger count and
    // the fixture pointers have to be put right here.
    if (c.mAppliedTrigger && c.mFixtureCount > 0) --mTriggerCount;
    std::fill(std::begin(c.mFixtures), std::end(c.mFixtures), nullptr);
    c.mFixtureCount = 0;
    c.mBody = nullptr;
    c.mHost = nullptr;
    c.mRebuild = true;
  });
  mB2->DestroyBody(rb.mBody);  // ends its contacts (waking what touched it) and queues their exits
  rb.mBody = nullptr;
  rb.mWorld = nullptr;
  // The last entry moves into the gap and learns its new slot. If `rb` is itself the last, it is
  // written onto itself and then popped.
  mBodies[rb.mSlot] = mBodies.back();
  mBodies[rb.mSlot]->mSlot = rb.mSlot;
  mBodies.pop_back();
  // Outside Sync and delivery this runs the exit handlers at once; inside either, Flush returns
  // and the events wait.
  Flush();
}

void PhysicsWorld::Add(Collider& c) {
  c.mWorld = this;
  c.mSlot = mColliders.size();
  // A new id for each registration gives new pair keys, so a collider that was switched off and on
  // is never taken for its earlier self.
  c.mId = ++mNextColliderId;
  // No fixture exists yet; the next Sync finds this flag and builds them.
  c.mRebuild = true;
  mColliders.push_back(&c);
}

void PhysicsWorld::Remove(Collider& c) {
  DetachFixtures(c);  // queues the exits of its contacts
  // Cleared before Flush, so the removed collider counts as not live and only the other side hears
  // the Exit.
  c.mWorld = nullptr;
  mColliders[c.mSlot] = mColliders.back();
  mColliders[c.mSlot]->mSlot = c.mSlot;
  mColliders.pop_back();
  Flush();
}

// ---------------------------------------------------------------------------
// Components to Box2D

void PhysicsWorld::Sync() {
  // Keeps the Flush inside Remove from running handlers, which could add or remove entries while
  // the loops below walk the lists.
  mSyncing = true;
  // What was destroyed since the last step leaves the world now (the App
  // frees it only at the end of the frame) and the survivors hear their exits.
  // Backwards, as a removal moves the last entry into the gap. Bodies go
  // first, so colliders they leave behind are rebuilt as static right away.
  Poses poses;
  for (std::size_t i = mBodies.size(); i-- > 0;) {
    if (mBodies[i]->IsDestroyed())
      Remove(*mBodies[i]);
    else
      SyncBody(*mBodies[i], poses);
  }
  for (std::size_t i = mColliders.size(); i-- > 0;) {
    if (mColliders[i]->IsDestroyed())
      Remove(*mColliders[i]);
    else
      SyncCollider(*mColliders[i], poses);
  }
  mSyncing = false;
}

void PhysicsWorld::SyncBody(Rigidbody& rb, Poses& poses) {
  GameObject& o = rb.Object();
  b2Body* body = rb.mBody;
  bool massChanged = false;
  if (rb.bodyType != rb.mAppliedType) {
    body->SetType(ToB2(rb.bodyType));
    rb.mAppliedType = rb.bodyType;
    // Box2D recomputes the mass from the fixtures when the type or fixed rotation changes, which
    // discards the mass asked for, so ApplyMass has to set it again.
    massChanged = true;
  }
  if (rb.drag != rb.mAppliedDrag) {
    body->SetLinearDamping(NonNegative(rb.drag, "drag", o));
    rb.mAppliedDrag = rb.drag;
  }
  if (rb.angularDrag != rb.mAppliedAngularDrag) {
    body->SetAngularDamping(NonNegative(rb.angularDrag, "angular drag", o));
    rb.mAppliedAngularDrag = rb.angularDrag;
  }
  if (rb.useGravity != rb.mAppliedGravity) {
    body->SetGravityScale(rb.useGravity ? 1.0f : 0.0f);
    // A sleeping body is not simulated and would keep hanging or resting until something touched
    // it.
    body->SetAwake(true);
    rb.mAppliedGravity = rb.useGravity;
  }
  if (rb.isBullet != rb.mAppliedBullet) {
    body->SetBullet(rb.isBullet);
    rb.mAppliedBullet = rb.isBullet;
  }
  if (rb.freezeRotation != rb.mAppliedFreeze) {
    body->SetFixedRotation(rb.freezeRotation);
    rb.mAppliedFreeze = rb.freezeRotation;
    massChanged = true;
  }
  if (massChanged || rb.mass != rb.mAppliedMass) ApplyMass(rb);

  // Code moved the object since the last sync: the body follows.
  auto [p, angle, scale] = poses.Read(o);
  rb.mWorldZ = p.z;
  // The exact comparison works because WriteBack stores the pose as Read returns it, so a body
  // moved only by the solver compares equal and is not teleported.
  if (p.XY() != rb.mSyncedPosition || angle != rb.mSyncedAngle) {
    body->SetTransform(ToB2(p.XY()), angle / kRadToDeg);
    // A moving body wakes itself and, through its contacts, its neighbours;
    // a static one has to wake them.
    if (body->GetType() == b2_staticBody)
      WakeTouching(body);
    else
      body->SetAwake(true);
    rb.mSyncedPosition = p.XY();
    rb.mSyncedAngle = angle;
  }
}

void PhysicsWorld::ApplyMass(Rigidbody& rb) {
  b2Body* body = rb.mBody;
  // The thinnest fixture sets how far a step may carry the body before the
  // trigger sweep has to look between its two positions.
  float thinnest = 0;
  // Measured without rotation and in metres. Circles of radius 0.3 and 0.1 give 0.2, and a body
  // without fixtures keeps 0, which SweepTriggers takes as nothing to sweep.
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2_zero, b2Rot(0)), 0);
    b2Vec2 size = box.upperBound - box.lowerBound;
    float thin = std::min(size.x, size.y);
    thinnest = thinnest == 0 ? thin : std::min(thinnest, thin);
  }
  rb.mMinExtent = thinnest;

  if (rb.mass != rb.mAppliedMass && !(rb.mass > 0))
    LogWarning("physics: mass of \"" + rb.Object().Name() + "\" must be above 0; using 1");
  rb.mAppliedMass = rb.mass;
  // Static and kinematic bodies have no mass in Box2D, but the thickness and applied mass above
  // are still recorded for them.
  if (body->GetType() != b2_dynamicBody) return;
  float mass = rb.mass > 0 ? rb.mass : 1.0f;
  // Box2D's own mass comes from density 1 on the solid fixtures; keep its
  // centre and inertia shape and scale them to the mass asked for.
  body->ResetMassData();
  b2MassData data;
  body->GetMassData(&data);
  if (data.mass > 0) {
    // The inertia must be scaled before data.mass is overwritten, as the ratio needs the old mass.
    // Own mass 4 and inertia 2 with 10 asked for give a factor of 2.5 and an inertia of 5.
    data.I *= mass / data.mass;
    data.mass = mass;
  } else {
    // There is nothing to scale, for example when all fixtures are triggers. The body becomes a
    // point mass at its origin, and with inertia 0 torques do not turn it.
    data.mass = mass;
    data.center.SetZero();
    data.I = 0;
  }
  body->SetMassData(&data);
}

void PhysicsWorld::SyncCollider(Collider& c, Poses& poses) {
  GameObject& o = c.Object();
  auto [p, angle, scale] = poses.Read(o);
  ColliderShape shapes[Collider::kMaxShapes];
  // Keeps the count within the arrays and makes sure there is at least one piece to build.
  int count = std::clamp(c.Shapes(scale.XY(), shapes), 1, Collider::kMaxShapes);

  // Reshaping in place works only if the number of pieces, their kinds and the trigger flag still
  // match the existing fixtures; any difference means building them anew.
  bool sameLayout = !c.mRebuild && c.mFixtureCount == count && c.mAppliedCount == count &&
                    c.isTrigger == c.mAppliedTrigger;
  for (int i = 0; sameLayout && i < count; ++i) sameLayout = shapes[i].kind == c.mApplied[i].kind;
  if (!sameLayout) {
    Rebuild(c, shapes, count, p, angle);
  } else if (!std::equal(shapes, shapes + count, c.mApplied)) {
    // Same pieces, new sizes: reshape in place so touching contacts carry on.
    bool warned = false;
    for (int i = 0; i < count; ++i) {
      // GetShape returns the fixture's own copy, so assigning to it changes the live fixture. The
      // casts below hold because the layout check proved that the kinds match.
      b2Shape* shape = c.mFixtures[i]->GetShape();
      b2CircleShape circle;
      b2PolygonShape box;
      SetShape(shapes[i], c, circle, box, warned);
      if (shapes[i].kind == ColliderShape::Kind::Circle)
        *static_cast<b2CircleShape*>(shape) = circle;
      else
        *static_cast<b2PolygonShape*>(shape) = box;
      c.mApplied[i] = shapes[i];
    }
    c.mBody->SetTransform(c.mBody->GetPosition(), c.mBody->GetAngle());  // refreshes the broad-phase boxes
    c.mBody->SetAwake(true);
    WakeTouching(c.mBody);
    // New sizes change the thickness and the inertia, even if the mass asked for stays the same.
    if (c.mHost) ApplyMass(*c.mHost);
  }
  // After a Rebuild the materials are already equal, so this runs only for a change on existing
  // fixtures.
  if (c.material != c.mAppliedMaterial) ApplyMaterial(c);

  if (c.mHost) {
    // The body moves this collider, so only z is taken over. It is current because Sync handles
    // bodies before colliders.
    c.mWorldZ = c.mHost->mWorldZ;
    return;
  }
  // A static collider follows its object.
  c.mWorldZ = p.z;
  if (p.XY() != c.mSyncedPosition || angle != c.mSyncedAngle) {
    c.mBody->SetTransform(ToB2(p.XY()), angle / kRadToDeg);
    WakeTouching(c.mBody);
    c.mSyncedPosition = p.XY();
    c.mSyncedAngle = angle;
  }
}

void PhysicsWorld::Rebuild(Collider& c, const ColliderShape* shapes, int count, Vec3 p, float angle) {
  // Ends the old contacts first. If the collider still touches something after the next step, its
  // handlers therefore see an Exit followed by a new Enter.
  DetachFixtures(c);
  GameObject& o = c.Object();
  Rigidbody* host = nullptr;
  // The first Rigidbody registered with the world becomes the host; a disabled one has no mWorld
  // and is passed over.
  for (auto& comp : o.Components())
    if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->mWorld) {
      host = rb;
      break;
    }
  if (host) {
    c.mBody = host->mBody;
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(p.XY());
    def.angle = angle / kRadToDeg;
    c.mBody = mB2->CreateBody(&def);
    // Recorded here so that SyncCollider, which goes on after this call, does not move the new
    // body again.
    c.mSyncedPosition = p.XY();
    c.mSyncedAngle = angle;
  }
  c.mHost = host;

  bool warned = false;
  for (int i = 0; i < count; ++i) {
    b2CircleShape circle;
    b2PolygonShape box;
    SetShape(shapes[i], c, circle, box, warned);
    b2FixtureDef def;
    // CreateFixture clones the shape, so handing it a local variable is fine.
    def.shape = shapes[i].kind == ColliderShape::Kind::Circle ? static_cast<const b2Shape*>(&circle) : &box;
    def.density = c.isTrigger ? 0.0f : 1.0f;  // triggers add no mass
    def.isSensor = c.isTrigger;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c.mFixtures[i] = c.mBody->CreateFixture(&def);
    c.mApplied[i] = shapes[i];
  }
  c.mFixtureCount = count;
  c.mAppliedCount = count;
  c.mAppliedTrigger = c.isTrigger;
  c.mAppliedMaterial = c.material;  // contacts combine it when they begin
  if (c.isTrigger) ++mTriggerCount;
  c.mRebuild = false;
  // Adding a fixture with density makes Box2D recompute the body's mass, so the wanted one is set
  // again once all pieces are in place.
  if (host) ApplyMass(*host);
}

void PhysicsWorld::DetachFixtures(Collider& c) {
  // A collider that was added but never synced has no body and no fixtures to give up.
  if (!c.mBody) return;
  // Box2D wakes the bodies of the touching contacts it destroys here.
  if (c.mHost) {
    // Other colliders may share the host's body, so only this one's fixtures go; an own static
    // body goes as a whole.
    for (int i = 0; i < c.mFixtureCount; ++i) c.mBody->DestroyFixture(c.mFixtures[i]);
  } else {
    mB2->DestroyBody(c.mBody);
  }
  if (c.mAppliedTrigger && c.mFixtureCount > 0) --mTriggerCount;
  // Remembered because mHost is cleared before ApplyMass, which must see the body without these
  // fixtures.
  Rigidbody* host = c.mHost;
  std::fill(std::begin(c.mFixtures), std::end(c.mFixtures), nullptr);
  c.mFixtureCount = 0;
  c.mBody = nullptr;
  c.mHost = nullptr;
  if (host) ApplyMass(*host);
}

void PhysicsWorld::ApplyMaterial(Collider& c) {
  // Stored before the loop, which combines the applied materials of both sides.
  c.mAppliedMaterial = c.material;
  for (b2ContactEdge* e = c.mBody->GetContactList(); e; e = e->next) {
    b2Contact* contact = e->contact;
    Collider* a = ColliderOf(contact->GetFixtureA());
    Collider* b = ColliderOf(contact->GetFixtureB());
    // The contact list belongs to the body, which may carry other colliders too. Box2D settles
    // friction and restitution when a contact is created, so existing contacts are rewritten one
    // by one.
    if (a != &c && b != &c) continue;
    contact->SetFriction(PhysicsMaterial::CombineFriction(a->mAppliedMaterial, b->mAppliedMaterial));
    contact->SetRestitution(PhysicsMaterial::CombineBounciness(a->mAppliedMaterial, b->mAppliedMaterial));
  }
}

// ---------------------------------------------------------------------------
// The step

PhysicsWorld::Counts PhysicsWorld::NativeCounts() const {
  Counts counts;
  counts.bodies = mB2->GetBodyCount();
  counts.proxies = mB2->GetProxyCount();
  counts.contacts = mB2->GetContactCount();
  counts.lastStepMs = mB2->GetProfile().step;
  for (const b2Body* b = mB2->GetBodyList(); b; b = b->GetNext()) counts.awakeBodies += b->IsAwake();
  for (const b2Contact* c = mB2->GetContactList(); c; c = c->GetNext()) counts.touchingContacts += c->IsTouching();
  return counts;
}

void PhysicsWorld::Step() {
  // Must come before Sync, whose removals already record the keys of contacts they end in this
  // step.
  mStepKeys.clear();
  Sync();
  for (Rigidbody* rb : mBodies) {
    b2Vec2 at = rb->mBody->GetPosition();
    rb->mStepStart = {at.x, at.y};
    // A body that falls asleep during the step has still moved; this flag lets WriteBack pick up
    // its final pose.
    rb->mAwakeBeforeStep = rb->mBody->IsAwake();
  }
  // Raised before the solver runs, so pairs that begin inside it carry this step's number and
  // QueueStays can skip them.
  ++mSteps;
  mB2->Step(static_cast<float>(Clock::kFixedStep), kVelocityIterations, kPositionIterations);
  WriteBack();
  SweepTriggers();
  QueueStays();
  Flush();
}

void PhysicsWorld::WriteBack() {
  Poses poses;
  for (Rigidbody* rb : mBodies) {
    b2Body* body = rb->mBody;
    // Static bodies are not moved by the solver, and bodies asleep both before and after the step
    // have nothing new to write.
    if (body->GetType() == b2_staticBody || (!body->IsAwake() && !rb->mAwakeBeforeStep)) continue;
    GameObject& o = rb->Object();
    Vec2 p = FromB2(body->GetPosition());
    // Box2D knows no z, so the object keeps the one read at the last sync.
    poses.Write(o, {p.x, p.y, rb->mWorldZ}, body->GetAngle() * kRadToDeg);
    // Read back what the transform holds, so only a later move by code differs.
    auto [at, angle, scale] = poses.Read(o);
    rb->mSyncedPosition = at.XY();
    rb->mSyncedAngle = angle;
  }
}

void PhysicsWorld::SweepTriggers() {
  // Box2D gives sensors no continuous collision: a body that moved farther
  // than its own thickness in one step may have jumped over a thin trigger.
  if (mTriggerCount == 0) return;
  FixtureList found;
  for (Rigidbody* rb : mBodies) {
    b2Body* body = rb->mBody;
    if (body->GetType() != b2_dynamicBody || rb->mMinExtent <= 0) continue;
    b2Vec2 from(rb->mStepStart.x, rb->mStepStart.y);
    b2Vec2 travel = body->GetPosition() - from;
    // Compares squares to avoid a root: a body 0.2 m thin that travelled 0.5 m gives 0.25 against
    // 0.04 and is swept.
    if (travel.LengthSquared() <= rb->mMinExtent * rb->mMinExtent) continue;
    const b2Transform& end = body->GetTransform();
    // The start pose uses the final rotation, so the sweep is a straight slide without turning.
    b2Transform start(from, end.q);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      b2AABB box, endBox;
      f->GetShape()->ComputeAABB(&box, start, 0);
      f->GetShape()->ComputeAABB(&endBox, end, 0);
      // The box around both end poses also covers the straight path between them, so it finds
      // every candidate; the cast below sorts out the real hits.
      box.Combine(endBox);
      found.fixtures.clear();
      mB2->QueryAABB(&found, box);
      for (b2Fixture* g : found.fixtures) {
        // Skips the body's own fixtures and pairs of two solids, which the solver handles.
        if (g->GetBody() == body || (!f->IsSensor() && !g->IsSensor())) continue;
        Collider& mine = *ColliderOf(f);
        Collider& other = *ColliderOf(g);
        std::uint64_t key = PairKey(mine, other);
        // Pairs that are in contact now, or whose contact began or ended in this step, already
        // have their events. The recorded keys also stop a second piece of the same collider from
        // reporting the pass again.
        if (mPairIndex.count(key) || std::find(mStepKeys.begin(), mStepKeys.end(), key) != mStepKeys.end()) continue;
        const b2Transform& at = g->GetBody()->GetTransform();
        // Inside at either end is Box2D's to report.
        if (b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, start, at) ||
            b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, end, at))
          continue;
        b2ShapeCastInput cast;
        // Proxy A is the other fixture, held still; proxy B is this body's fixture, which moves
        // from its start along `travel`.
        cast.proxyA.Set(g->GetShape(), 0);
        cast.proxyB.Set(f->GetShape(), 0);
        cast.transformA = at;
        cast.transformB = start;
        cast.translationB = travel;
        b2ShapeCastOutput hit;
        if (!b2ShapeCast(&hit, &cast)) continue;
        mStepKeys.push_back(key);
        QueuePassThrough(mine, other);
      }
    }
  }
}

void PhysicsWorld::QueuePassThrough(Collider& x, Collider& y) {
  // The lower id becomes `a`, the same order OnBegin uses, so the side bits mean the same in both.
  Collider* a = x.mId < y.mId ? &x : &y;
  Collider* b = a == &x ? &y : &x;
  // Both events share one serial, which is how the Exit finds out who heard the Enter.
  std::uint64_t serial = ++mNextSerial;
  mQueue.push_back({EventKind::Enter, true, a, b, serial, {}, {}, {}});
  mQueue.push_back({EventKind::Exit, true, a, b, serial, {}, {}, {}});
}

void PhysicsWorld::QueueStays() {
  for (Pair& pair : mPairs) {
    if (pair.beganStep == mSteps || !pair.heard) continue;  // its Enter is this step's news, or no one's
    // One contact stands for the whole pair, so a collider made of several pieces still gets a
    // single Stay per step.
    mQueue.push_back(Snapshot(EventKind::Stay, pair, pair.contacts[0]));
    // Copied into the event, as the pair may have ended by the time it is delivered.
    mQueue.back().heard = pair.heard;
  }
}

// ---------------------------------------------------------------------------
// Contacts (called by Box2D inside Step and while bodies and fixtures go)

PhysicsWorld::Event PhysicsWorld::Snapshot(EventKind kind, Pair& pair, b2Contact* contact) {
  // The values are taken now because the contact may be destroyed before the event is delivered.
  Collider* a = pair.a.Get();
  Collider* b = pair.b.Get();
  Event e{kind, pair.trigger, a, b, pair.serial, {}, {}, {}};
  if (pair.trigger) return e;
  // Box2D chooses its own fixture order, while the pair is ordered by id, so the two may be
  // swapped.
  bool aIsFixtureA = ColliderOf(contact->GetFixtureA()) == a;
  b2Body* bodyA = (aIsFixtureA ? contact->GetFixtureA() : contact->GetFixtureB())->GetBody();
  b2Body* bodyB = (aIsFixtureA ? contact->GetFixtureB() : contact->GetFixtureA())->GetBody();
  b2Vec2 point, normal;
  // At an Exit the manifold no longer describes a touch, so the point and normal remembered from
  // the last snapshot are used.
  if (kind != EventKind::Exit && contact->GetManifold()->pointCount > 0) {
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    point = manifold.points[0];
    // Box2D's normal points from fixture A to fixture B; flipping it when they are swapped makes
    // it always point from `a` to `b`.
    normal = aIsFixtureA ? manifold.normal : -manifold.normal;
    pair.lastPoint = {point.x, point.y};
    pair.lastNormal = {normal.x, normal.y};
  } else {
    point = {pair.lastPoint.x, pair.lastPoint.y};
    normal = {pair.lastNormal.x, pair.lastNormal.y};
  }
  // The velocity of `b` seen from `a`, in metres per second; DeliverTo converts it and turns it
  // round for the other side.
  b2Vec2 relative = bodyB->GetLinearVelocityFromWorldPoint(point) - bodyA->GetLinearVelocityFromWorldPoint(point);
  e.point = {point.x, point.y};
  e.normal = {normal.x, normal.y};
  e.relative = {relative.x, relative.y};
  return e;
}

void PhysicsWorld::OnBegin(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider* ca = ColliderOf(fa);
  Collider* cb = ColliderOf(fb);
  bool trigger = fa->IsSensor() || fb->IsSensor();
  if (!trigger) {
    contact->SetFriction(PhysicsMaterial::CombineFriction(ca->mAppliedMaterial, cb->mAppliedMaterial));
    contact->SetRestitution(PhysicsMaterial::CombineBounciness(ca->mAppliedMaterial, cb->mAppliedMaterial));
  }
  std::uint64_t key = PairKey(*ca, *cb);
  mStepKeys.push_back(key);
  // Each piece of a collider makes its own contact, so a capsule on the ground can open several.
  // Only the first one queues an Enter; the others are added to the pair.
  if (auto it = mPairIndex.find(key); it != mPairIndex.end()) {
    Pair& pair = mPairs[it->second];
    if (pair.contactCount < static_cast<int>(std::size(pair.contacts))) pair.contacts[pair.contactCount++] = contact;
    return;
  }
  Collider* a = ca->mId < cb->mId ? ca : cb;
  Collider* b = a == ca ? cb : ca;
  Pair pair;
  pair.key = key;
  // The key is the same each time these two colliders touch, while the serial is new for each
  // touch and keeps late events apart.
  pair.serial = ++mNextSerial;
  pair.a = MakeRef(a);
  pair.b = MakeRef(b);
  pair.trigger = trigger;
  pair.beganStep = mSteps;
  pair.contacts[0] = contact;
  pair.contactCount = 1;
  // The size before push_back is the index the pair is about to get.
  mPairIndex.emplace(key, mPairs.size());
  mPairs.push_back(pair);
  // Uses the stored pair, not the local one, so that Snapshot saves the last point and normal
  // where a later Exit finds them.
  mQueue.push_back(Snapshot(EventKind::Enter, mPairs.back(), contact));
}

void PhysicsWorld::OnEnd(b2Contact* contact) {
  std::uint64_t key = PairKey(*ColliderOf(contact->GetFixtureA()), *ColliderOf(contact->GetFixtureB()));
  mStepKeys.push_back(key);
  auto it = mPairIndex.find(key);
  if (it == mPairIndex.end()) return;
  std::size_t index = it->second;
  Pair& pair = mPairs[index];
  auto* last = pair.contacts + pair.contactCount;
  auto* found = std::find(pair.contacts, last, contact);
  if (found == last) return;
  *found = *(last - 1);
  // The pair lives on while another piece still touches: of two contacts the first to end only
  // lowers the count, and the second queues the Exit.
  if (--pair.contactCount > 0) return;
  mQueue.push_back(Snapshot(EventKind::Exit, pair, contact));
  mPairIndex.erase(it);
  // The last pair fills the gap and its index entry is updated; a stale index would make later
  // contacts reach the wrong pair.
  if (index + 1 != mPairs.size()) {
    mPairs[index] = mPairs.back();
    mPairIndex[mPairs[index].key] = index;
  }
  mPairs.pop_back();
}

// ---------------------------------------------------------------------------
// Delivery

void PhysicsWorld::Flush() {
  // A nested call, such as a removal inside a handler, just returns; the outer loop reaches the
  // new events.
  if (mDelivering || mSyncing) return;
  mDelivering = true;
  // The destructor also runs when a handler throws, so the queue is emptied and delivery is not
  // blocked for good.
  struct Done {
    PhysicsWorld& w;
    ~Done() {
      w.mQueue.clear();
      w.mDelivering = false;
    }
  } done{*this};
  // Handlers may add events (a removal's exits); they go to the end of the queue.
  for (std::size_t i = 0; i < mQueue.size(); ++i) {
    // Copied because a handler may grow mQueue and move its elements, which would leave a
    // reference dangling.
    Event e = mQueue[i];
    Deliver(e);
  }
}

void PhysicsWorld::Deliver(const Event& e) {
  // Checked again right before each receiver, since the handler that ran just before may have
  // disabled or destroyed it.
  auto live = [](const Collider& c) { return c.mWorld && !c.IsDestroyed() && c.Object().ActiveInHierarchy(); };
  switch (e.kind) {
    case EventKind::Enter: {
      // Each side hears Stays and the Exit only if it heard the Enter.
      auto heard = [&](std::uint8_t side) {
        // Bit 1 stands for `a` and bit 2 for `b`, so 3 means that both sides heard the Enter.
        mEntered[e.serial] |= side;
        if (auto it = mPairIndex.find(PairKey(*e.a, *e.b)); it != mPairIndex.end()) {
          Pair& pair = mPairs[it->second];
          // The pair under this key may already be a later touch of the same colliders; the serial
          // tells them apart. If it has ended, mEntered alone keeps the record for the Exit.
          if (pair.serial == e.serial) pair.heard |= side;
        }
      };
      if (live(*e.a)) {
        // Marked before the handlers run, as they may end the pair.
        heard(1);
        DeliverTo(e, *e.a, *e.b, true);
      }
      if (live(*e.b)) {
        heard(2);
        DeliverTo(e, *e.b, *e.a, false);
      }
      break;
    }
    case EventKind::Stay:
      if ((e.heard & 1) && live(*e.a)) DeliverTo(e, *e.a, *e.b, true);
      if ((e.heard & 2) && live(*e.b)) DeliverTo(e, *e.b, *e.a, false);
      break;
    case EventKind::Exit: {
      auto it = mEntered.find(e.serial);
      // No side heard the Enter, so no side is told of the Exit.
      if (it == mEntered.end()) return;
      std::uint8_t sides = it->second;
      // The entry has done its work, and erasing it keeps the map from growing with each touch.
      mEntered.erase(it);
      if ((sides & 1) && live(*e.a)) DeliverTo(e, *e.a, *e.b, true);
      if ((sides & 2) && live(*e.b)) DeliverTo(e, *e.b, *e.a, false);
      break;
    }
  }
}

void PhysicsWorld::DeliverTo(const Event& e, Collider& receiver, Collider& other, bool receiverIsA) {
  GameObject& o = receiver.Object();
  Collision collision;
  if (!e.trigger) {
    // The stored normal runs from `a` to `b`. For receiver `a` the sign is -1, which turns the
    // normal away from `b`, while the velocity factor becomes positive and keeps `b` minus `a`.
    float sign = receiverIsA ? -1.0f : 1.0f;  // the normal points away from the other body
    Vec2 point = e.point * (1.0f / kScale);
    Vec2 normal = e.normal * sign;
    Vec2 relative = e.relative * (-sign / kScale);  // the other's velocity seen from the receiver
    collision = {&other, &other.Object(), {point.x, point.y, receiver.mWorldZ}, {normal.x, normal.y, 0},
                 {relative.x, relative.y, 0}};
  }
  // Index loop: handlers may add components. None is freed before the frame ends.
  std::size_t count = o.Components().size();
  for (std::size_t i = 0; i < count; ++i) {
    // A handler may switch the object off, and its remaining components then hear nothing.
    if (!o.ActiveInHierarchy()) return;
    // Fetched by index each time, because an added component may have moved the list's storage.
    Component& c = *o.Components()[i];
    if (c.IsDestroyed()) continue;
    switch (e.kind) {
      case EventKind::Enter: e.trigger ? c.OnTriggerEnter(other) : c.OnCollisionEnter(collision); break;
      case EventKind::Stay: e.trigger ? c.OnTriggerStay(other) : c.OnCollisionStay(collision); break;
      case EventKind::Exit: e.trigger ? c.OnTriggerExit(other) : c.OnCollisionExit(collision); break;
    }
  }
}

// ---------------------------------------------------------------------------
// Queries

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                QueryTriggers triggers) {
  Vec2 d = direction.XY();
  float length = d.Length();
  // Written as "not above 0" so that NaN is refused too. A direction purely along z has length 0
  // here.
  if (!(length > 0) || !(maxDistance > 0) || !std::isfinite(maxDistance)) {
    LogWarning("physics: a ray needs a direction in the x/y plane and a finite distance above 0");
    return std::nullopt;
  }
  // Brings in changes made since the last step. Flush may run exit handlers, so a query can call
  // game code before it returns.
  Sync();
  Flush();

  class Closest final : public b2RayCastCallback {
   public:
    explicit Closest(QueryTriggers t) : mTriggers(t) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
      // Returning -1 tells Box2D to ignore this fixture and go on. Destroyed colliders can still
      // turn up here if a handler in Flush destroyed them after the sync.
      if ((f->IsSensor() && mTriggers == QueryTriggers::Ignore) || ColliderOf(f)->IsDestroyed()) return -1;
      fixture = f;
      point = p;
      normal = n;
      this->fraction = fraction;
      // Returning the fraction shortens the ray to this hit, so later reports can only be nearer
      // and the last one kept is the closest.
      return fraction;
    }
    b2Fixture* fixture = nullptr;
    b2Vec2 point, normal;
    float fraction = 1;

   private:
    QueryTriggers mTriggers;
  } closest(triggers);

  b2Vec2 from = ToB2(origin.XY());
  // Scales the direction to the full length of the ray: (3, 4) has length 5 and with a distance of
  // 10 becomes (6, 8).
  b2Vec2 to = from + ToB2(d * (maxDistance / length));
  mB2->RayCast(&closest, from, to);
  if (!closest.fixture) return std::nullopt;
  RaycastHit hit;
  hit.collider = ColliderOf(closest.fixture);
  hit.gameObject = &hit.collider->Object();
  Vec2 p = FromB2(closest.point);
  hit.point = {p.x, p.y, origin.z};
  hit.normal = {closest.normal.x, closest.normal.y, 0};
  // The fraction is relative to the whole ray, so 0.25 of a distance of 10 is 2.5 units.
  hit.distance = closest.fraction * maxDistance;
  return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapCircle(Vec3 center, float radius, QueryTriggers triggers) {
  // A radius of 0 is allowed and asks what lies at a single point; NaN is refused.
  if (!(radius >= 0) || !std::isfinite(radius)) {
    LogWarning("physics: an overlap circle needs a finite radius of 0 or more");
    return {};
  }
  Sync();
  Flush();
  b2CircleShape circle;
  // The centre is already in world metres, so the circle is used with an identity transform.
  circle.m_p = ToB2(center.XY());
  circle.m_radius = radius * kScale;
  b2Transform identity;
  identity.SetIdentity();
  b2AABB box;
  circle.ComputeAABB(&box, identity, 0);
  FixtureList found;
  mB2->QueryAABB(&found, box);

  std::vector<Collider*> result;
  for (b2Fixture* f : found.fixtures) {
    Collider* c = ColliderOf(f);
    if ((f->IsSensor() && triggers == QueryTriggers::Ignore) || c->IsDestroyed()) continue;
    // A capsule can be found through up to three fixtures but is listed once.
    if (std::find(result.begin(), result.end(), c) != result.end()) continue;
    // The query compared bounding boxes only; this tests the real shapes, so a circle near the
    // corner of a box's bounds is not a false hit.
    if (b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform())) result.push_back(c);
  }
  return result;
}

}  // namespace engine
