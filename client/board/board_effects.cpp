/*
 * Plays a burst of sparks that fly out and fade. The first Play builds the spark objects; later
 * plays aim and show the same ones again, and Update moves them until the lifetime is over.
 * Activating the object is enough to start a play, which lets a pooled burst replay when it is
 * switched on.
 */
#include "client/board/board_effects.h"

#include <cmath>

#include "engine/app/app.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"

void BurstEffect::OnEnable() { Play(); }

void BurstEffect::Play() {
  // `sparks` and `sparkSize` count only on this first play; changing them later has no effect,
  // while colour, speed and lifetime still do.
  if (mSparks.empty()) {
    for (int i = 0; i < sparks; ++i) {
      engine::GameObject& spark = Object().CreateChild("Spark");
      // Plain quads: dozens of bursts can be out at once.
      auto& shape = spark.AddComponent<engine::SpriteRenderer>();
      spark.SetLocalEulerAngles({0, 0, 45});
      shape.SetSize({sparkSize, sparkSize});
      shape.SetSortingOrder(10);
      mSparks.push_back({&shape, {}});
    }
  }
  engine::Random& rng = GetApp().Rng();
  for (Spark& s : mSparks) {
    const float angle = rng.Range(0.0f, 6.2831853f);
    const float v = speed * rng.Range(0.5f, 1.0f);
    s.velocity = {std::cos(angle) * v, std::sin(angle) * v, 0};
    s.shape->Object().SetLocalPosition({0, 0, 0});
    s.shape->SetColor(color);
    s.shape->SetEnabled(true);
  }
  mAge = 0;
}

void BurstEffect::Update() {
  // The age stays past the lifetime after the end, so a finished burst stops here until Play sets
  // it to 0.
  if (mAge > lifetime) return;
  const float dt = static_cast<float>(GetApp().Time().DeltaTime());
  mAge += dt;
  if (mAge > lifetime) {
    // Spent sparks cost nothing to draw.
    for (Spark& s : mSparks) s.shape->SetEnabled(false);
    return;
  }
  // With a lifetime of 0.45 s, an age of 0.09 s gives an alpha of 0.8.
  const float alpha = 1 - mAge / lifetime;
  for (Spark& s : mSparks) {
    engine::GameObject& o = s.shape->Object();
    o.SetLocalPosition(o.LocalPosition() + s.velocity * dt);
    s.shape->SetAlpha(alpha);
  }
}
