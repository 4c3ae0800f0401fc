/*
 * Moves the block between two points in fixed physics steps and handles its collection. InitPos
 * sets the path and clears the flags, FixedUpdate swaps the target at each end, and the first ball
 * to touch it sets isHit, which shuts out later collisions until the block is destroyed.
 */
#include "client/board/xmas_attr.h"

#include "client/board/board_effects.h"
#include "client/board/move_towards.h"
#include "client/framework/game_tools.h"
#include "engine/app/app.h"
#include "engine/physics/collision.h"
#include "engine/scene/game_object.h"
#include "engine/time/clock.h"
#include "engine/tween/tween_manager.h"

void XmasAttr::InitPos(engine::Vec3 start, engine::Vec3 end) {
  isHit = false;
  mReverse = false;
  startPos = {start.x, start.y - kBelowRow, kDepth};
  endPos = {end.x, end.y - kBelowRow, kDepth};
  Object().SetLocalPosition(startPos);
}

void XmasAttr::FixedUpdate() {
  const engine::Vec3 target = mReverse ? startPos : endPos;
  const engine::Vec3 now = MoveTowards(Object().LocalPosition(), target, speed * static_cast<float>(engine::Clock::kFixedStep));
  Object().SetLocalPosition(now);
  // The exact comparison relies on MoveTowards landing on the target itself at the end of the
  // path; the new direction counts from the next step.
  if (now.x == target.x && now.y == target.y) mReverse = !mReverse;
}

void XmasAttr::OnCollisionEnter(const engine::Collision& collision) {
  if (isHit || !collision.gameObject || collision.gameObject->Tag() != "Ball") return;
  // Set first, since the block stays on the board for another 0.3 s and a second ball could
  // otherwise collect it again.
  isHit = true;
  engine::App& app = GetApp();
  auto self = engine::MakeRef(&Object());
  app.Get<engine::TweenManager>().Scale(Object(), kPopScale, kPopSeconds).OnComplete([self] {
    if (engine::GameObject* o = self.Get()) o->SetLocalScale({1, 1, 1});
  });
  if (particle) {
    if (auto* burst = particle->GetComponent<BurstEffect>()) burst->Play();
  }
  // Called while the block still exists, so the controller can read its position for the sock's
  // flight.
  if (onHit) onHit(*this);
  GameTools::DelayToInvoke(
      *this,
      [&app, self] {
        if (engine::GameObject* o = self.Get()) app.Destroy(*o);
      },
      kDestroySeconds);
}
