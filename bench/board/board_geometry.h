#pragma once
// The real board's colliders read out of a built scene, and the same pieces
// as bare Box2D bodies: what the raw sides of the physics and board-step
// benchmarks step.
#include <box2d/box2d.h>

#include <vector>

#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace boardbench {

/// One static collider of the scene: cell, cell trigger, wall, hole, pass,
/// gap or kill zone.
struct StaticPiece {
  engine::Vec2 at;
  std::vector<engine::ColliderShape> shapes;
  bool sensor;
  engine::PhysicsMaterial material;
  bool hole;
};

struct Geometry {
  std::vector<StaticPiece> pieces;
  float killTop = 0;
};

/// The colliders of a built and entered scene at this moment (balls excepted).
inline Geometry SceneGeometry(engine::App& app) {
  Geometry g;
  for (engine::Component* c : app.AllComponents()) {
    auto* collider = dynamic_cast<engine::Collider*>(c);
    if (!collider || !collider->IsActiveAndEnabled()) continue;
    engine::GameObject& o = collider->Object();
    if (o.GetComponent<engine::Rigidbody>()) continue;
    StaticPiece piece{{o.Position().x, o.Position().y}, {}, collider->isTrigger, collider->material,
                      o.Name() == "SlotHole"};
    engine::ColliderShape shapes[engine::Collider::kMaxShapes];
    const engine::Vec3 scale = o.LossyScale();
    const int n = collider->Shapes({scale.x, scale.y}, shapes);
    piece.shapes.assign(shapes, shapes + n);
    if (o.Name() == "KillZone") g.killTop = o.Position().y + shapes[0].halfSize.y;
    g.pieces.push_back(std::move(piece));
  }
  return g;
}

/// One static body with the piece's fixtures, `metresPerUnit` as the engine scales.
inline b2Body* CreateStatic(b2World& world, const StaticPiece& piece, float metresPerUnit) {
  const float k = metresPerUnit;
  b2BodyDef bd;
  bd.position.Set(piece.at.x * k, piece.at.y * k);
  b2Body* body = world.CreateBody(&bd);
  for (const engine::ColliderShape& s : piece.shapes) {
    b2CircleShape circle;
    b2PolygonShape box;
    b2FixtureDef fd;
    if (s.kind == engine::ColliderShape::Kind::Circle) {
      circle.m_p.Set(s.center.x * k, s.center.y * k);
      circle.m_radius = s.radius * k;
      fd.shape = &circle;
    } else {
      box.SetAsBox(s.halfSize.x * k, s.halfSize.y * k, b2Vec2(s.center.x * k, s.center.y * k), 0);
      fd.shape = &box;
    }
    fd.isSensor = piece.sensor;
    fd.friction = piece.material.friction;
    fd.restitution = piece.material.bounciness;
    body->CreateFixture(&fd);
  }
  return body;
}

/// Mixes surfaces as the game's materials do (the average of both sides).
class AverageMaterials final : public b2ContactListener {
 public:
  void BeginContact(b2Contact* contact) override {
    const b2Fixture* a = contact->GetFixtureA();
    const b2Fixture* b = contact->GetFixtureB();
    contact->SetFriction(0.5f * (a->GetFriction() + b->GetFriction()));
    contact->SetRestitution(0.5f * (a->GetRestitution() + b->GetRestitution()));
  }
};

}  // namespace boardbench
