/*
 * Slides the slot hole on fixed steps between two ends taken from its placed position, flashes its
 * lights when a ball leaves, and turns a flag set in isPassEff into a single burst on the next
 * Update.
 */
#include "client/board/hole_attr.h"

#include <cmath>

#include "client/board/ball_attr.h"
#include "client/board/board_effects.h"
#include "client/board/move_towards.h"
#include "client/board/sound_manager.h"
#include "client/framework/game_tools.h"
#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/time/clock.h"

void HoleAttr::Awake() {
  const engine::Vec3 p = Object().LocalPosition();
  mStartPosition = {kSpan, p.y, p.z};
  mEndPosition = {-kSpan, p.y, p.z};
}

void HoleAttr::FixedUpdate() {
  const engine::Vec3 target = mReverse ? mStartPosition : mEndPosition;
  const engine::Vec3 now =
      MoveTowards(Object().LocalPosition(), target, speed * static_cast<float>(engine::Clock::kFixedStep));
  Object().SetLocalPosition(now);
  // Exact comparison works because MoveTowards returns the target itself once it is within one
  // step; the new direction applies from the following step.
  if (now.x == target.x && now.y == target.y) mReverse = !mReverse;
}

void HoleAttr::Update() {
  if (isPassEff != 1) return;
  isPassEff = 0;
  if (passEff)
    if (auto* burst = passEff->GetComponent<BurstEffect>()) burst->Play();
}

void HoleAttr::OnTriggerExit(engine::Collider& other) {
  if (!other.Object().CompareTag("Ball")) return;
  // Both lights must be off: a ball passing during a flash neither prolongs it nor queues a second
  // switch-off, while the sound and PassHole still run.
  if (leftLight && rightLight && !leftLight->ActiveSelf() && !rightLight->ActiveSelf()) {
    leftLight->SetActive(true);
    rightLight->SetActive(true);
    GameTools::DelayToInvoke(
        *this,
        [this] {
          leftLight->SetActive(false);
          rightLight->SetActive(false);
        },
        kLightSeconds);
  }
  SoundManager::Get(GetApp()).PlaySingle("slots_pass", 1);
  if (auto* ball = other.Object().GetComponent<BallAttr>()) ball->PassHole();
}
