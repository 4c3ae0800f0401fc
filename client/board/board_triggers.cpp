/*
 * Turns a ball entering a trigger volume into a board action: the kill zone ends the ball, and a
 * reward volume reports its `id` to PassController. Objects without the "Ball" tag are ignored.
 */
#include "client/board/board_triggers.h"

#include "client/board/ball_attr.h"
#include "client/board/pass_controller.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"

void BallDieTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.Object().CompareTag("Ball")) return;
  if (auto* ball = other.Object().GetComponent<BallAttr>()) ball->Die();
}

void RewardTrigger::OnTriggerEnter(engine::Collider& other) {
  if (other.Object().CompareTag("Ball")) PassController::Get(GetApp()).HitReward(id);
}
