/*
 * Switches a pooled ball between running and stopped, and reports its end, its pass through the
 * hole and its destruction to the host. A ball without a host skips those reports.
 */
#include "client/board/ball_attr.h"

#include "client/board/game_res_pool.h"
#include "client/board/sound_manager.h"
#include "client/framework/game_tools.h"
#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

void BallAttr::Bind() {
  if (!rd) rd = Object().GetComponent<engine::Rigidbody>();
  if (!collider) collider = Object().GetComponent<engine::CircleCollider>();
}

void BallAttr::Awake() { Bind(); }

// The host's lists hold raw pointers, which would dangle if a destroyed ball stayed in them.
void BallAttr::OnDestroy() {
  if (mHost) mHost->Forget(this);
}

void BallAttr::Run() {
  Object().SetActive(true);
  if (rd) rd->useGravity = true;
}

void BallAttr::Stop() {
  if (!rd) return;
  rd->useGravity = false;
  rd->SetVelocity({0, 0, 0});
  rd->SetAngularVelocity(0);
}

// Undoes what pin-ball physics changed, so a reused ball carries nothing over. It leaves
// mHasPassHole alone; Die clears that.
void BallAttr::ResetData() {
  Bind();
  isPinBall = false;
  if (rd) {
    rd->drag = kPlainDrag;
    rd->angularDrag = kPlainAngularDrag;
    rd->useGravity = true;
  }
  if (collider) {
    collider->material = GameResPool::Get(GetApp()).GetBallMaterial();
    collider->SetEnabled(true);
  }
  GameTools::RemoveAllChildren(&Object());
}

void BallAttr::Die() {
  Stop();
  // Cleared before the ball goes back, so its next use starts with the flag unset.
  mHasPassHole = false;
  if (mHost) mHost->ReturnBall(*this);
}

void BallAttr::PassHole() {
  mHasPassHole = true;
  if (mHost) mHost->StartSlot();
}

void BallAttr::EnableCollider() {
  // ResetData turns the collider on, so this has to be called after it.
  if (collider) collider->SetEnabled(false);
  GameTools::DelayToInvoke(*this, [this] { OpenCollider(); }, kColliderDelay);
}

void BallAttr::OpenCollider() {
  if (collider) collider->SetEnabled(true);
}

void BallAttr::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag("Wall"))
    SoundManager::Get(GetApp()).PlaySingle("trigger_wall", 1);
}
