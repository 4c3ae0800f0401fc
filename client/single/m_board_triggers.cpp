/*
 * Turns collisions with the single mode's trigger volumes into finished balls. Both triggers go
 * through Finish, where the ball's recover flag keeps the controller from counting it twice. A
 * ball that went through a pass keeps the flag until the kill zone clears it.
 */
#include "client/single/m_board_triggers.h"

#include "client/board/ball_attr.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/single/m_game_controller.h"
#include "client/single/m_game_data.h"
#include "client/single/m_pass_controller.h"
#include "client/single/m_pictures.h"
#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/render/shape_renderer.h"
#include "engine/scene/game_object.h"

namespace {

// Null for anything not tagged "Ball", and for a tagged object without MBallAttr; the triggers
// ignore both.
MBallAttr* SingleBall(engine::Collider& other) {
  return other.Object().CompareTag("Ball") ? other.Object().GetComponent<MBallAttr>() : nullptr;
}

/// Counts `ball` as finished unless it already was.
void Finish(MBallAttr& ball) {
  if (ball.recover) return;
  ball.recover = true;
  if (MGameController* game = MGameController::Instance(ball.GetApp())) game->RecoverBall();
}

}  // namespace

void MBallAttr::Awake() { EventCenter::Get(GetApp()).Add(GEventId::kRefreshBallSkin, this, &MBallAttr::ApplySkin); }

void MBallAttr::OnDestroy() {
  EventCenter::Get(GetApp()).Remove(GEventId::kRefreshBallSkin, this, &MBallAttr::ApplySkin);
}

// A ball enabled again picks up a skin chosen while it was disabled.
void MBallAttr::OnEnable() { ApplySkin(); }

void MBallAttr::ApplySkin() {
  if (auto* picture = Object().GetComponent<engine::ShapeRenderer>())
    picture->SetColor(MPictures::SkinColour(MGameData::GetUserUseBallIndex(GetApp())));
}

void MBallDieTrigger::OnTriggerEnter(engine::Collider& other) {
  MBallAttr* ball = SingleBall(other);
  if (!ball) return;
  Finish(*ball);
  // Cleared only after Finish: clearing it earlier would count a ball a second time after its
  // pass. The ball then starts its next use uncounted.
  ball->recover = false;
  if (auto* body = ball->Object().GetComponent<BallAttr>()) body->Die();
}

void MRewardTrigger::OnTriggerEnter(engine::Collider& other) {
  MBallAttr* ball = SingleBall(other);
  if (!ball) return;
  // The reward first: the last ball's pass still counts toward the stage it ends.
  MPassController::Get(GetApp()).HitReward(id);
  Finish(*ball);
}
