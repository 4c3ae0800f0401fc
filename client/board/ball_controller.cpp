/*
 * Moves balls between a pool and a list of those in play. Each launch takes a ball through
 * PlainBall, which resets it, then places it or leaves that to the caller, lists it as in use and
 * runs it; ReturnBall brings it back. SetScene has to come first, because an empty pool needs the
 * holder and factory, and the timed waves need the scheduler.
 */
#include "client/board/ball_controller.h"

#include <algorithm>
#include <stdexcept>

#include "client/board/ball_attr.h"
#include "client/board/board_context.h"
#include "client/board/game_res_pool.h"
#include "client/data/analytics.h"
#include "client/economy/state_machine.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools.h"
#include "client/framework/random_tool.h"
#include "client/framework/timer.h"
#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_service.h"
#include "engine/scene/game_object.h"

BallController& BallController::Get(engine::App& app) { return app.Get<BallController>(); }

void BallController::SetScene(engine::GameObject& holder, engine::GameObject& originalBall, BallFactory factory,
                              engine::Component& scheduler) {
  sParent = engine::MakeRef(&holder);
  sDefaultY = originalBall.LocalPosition().y;
  sDefaultZ = originalBall.LocalPosition().z;
  mFactory = std::move(factory);
  mScheduler = engine::MakeRef(&scheduler);
}

void BallController::StartSlot() const {
  if (mStartSlot) mStartSlot();
}

void BallController::Forget(BallAttr* ball) {
  std::erase(sUseList, ball);
  std::erase(sPoolList, ball);
}

// A missing state machine counts as having no balls: the offer opens and the drop is refused.
bool BallController::TakePaidDrop() {
  economy::StateMachine* sm = BoardContext::Get(mApp).Machine();
  if (!sm || sm->GetBallCount() <= 0) {
    Analytics::EventTrigger(mApp, "Ball_add_open");
    if (mOpenAdPanel) mOpenAdPanel();
    return false;
  }
  // The listener runs before CostBall, so at that moment the state machine's count still includes
  // this ball.
  if (mOnPaidDrop) mOnPaidDrop();
  sm->CostBall();
  Analytics::EventTrigger(mApp, "Ball_consume");
  return true;
}

// With a DropSupply set, none of TakePaidDrop's steps run: no listener, no ball cost, no advert
// panel.
void BallController::CreateOneBall(engine::Vec2 screen) {
  if (!(mSupply ? mSupply->TakeDrop() : TakePaidDrop())) return;
  if (engine::GameObject* holder = sParent.Get()) {
    // The drop point is in the holder's frame; the touch maps to the world.
    const engine::Vec3 world = MousPostionToWorld(screen, *holder);
    // Only x follows the touch; height and depth stay those of the template ball.
    sPlayerX = world.x - holder->Position().x;
  }
  EventCenter::Get(mApp).Dispatch<>(GEventId::kRoadBlockPowerUp);
  GetBall(pinBallCount > 0);
}

engine::Vec3 BallController::MousPostionToWorld(engine::Vec2 screen, const engine::GameObject& target) const {
  auto& render = mApp.Get<engine::RenderService>();
  // Touches are window pixels; the camera maps output pixels.
  const engine::Vec2 window = mApp.ScreenSize(), output = render.Backend().OutputSize();
  // Scales per axis: in a 360 x 640 window with 720 x 1280 output, a touch at (90, 160) becomes
  // (180, 320). A window without size leaves the touch unscaled.
  if (window.x > 0 && window.y > 0) screen = {screen.x * output.x / window.x, screen.y * output.y / window.y};
  const float depth = target.Position().z + sDefaultZ;
  return render.ScreenToWorld(screen, depth);
}

// Draws nothing at random: it returns the last drop's x at the default height and depth. The clamp
// is written back, so a stored 1.4 becomes 1.15.
engine::Vec3 BallController::RandomBallPos() {
  sPlayerX = std::clamp(sPlayerX, -kDropLimit, kDropLimit);
  return {sPlayerX, sDefaultY, sDefaultZ};
}

// Reuses the ball that has waited longest, as ReturnBall appends at the back. The ball is then in
// neither list until AddToUse. It throws only when the pool is empty and no new ball can be made.
BallAttr& BallController::GenBall() {
  if (!sPoolList.empty()) {
    BallAttr* ball = sPoolList.front();
    sPoolList.erase(sPoolList.begin());
    return *ball;
  }
  engine::GameObject* holder = sParent.Get();
  if (!holder || !mFactory) throw std::logic_error("BallController: no ball holder in the scene");
  engine::GameObject& object = mFactory(*holder);
  auto* ball = object.GetComponent<BallAttr>();
  if (!ball) throw std::logic_error("BallController: the ball factory made no BallAttr");
  ball->SetHost(this);
  return *ball;
}

BallAttr& BallController::PlainBall() {
  BallAttr& ball = GenBall();
  ball.Object().SetLocalEulerAngles({0, 0, 0});
  ball.ResetData();
  return ball;
}

// Has to follow ResetData, which would restore the plain drag and material and remove the pin
// decoration.
void BallController::ApplyPinPhysics(BallAttr& ball) {
  ball.isPinBall = true;
  if (ball.rd) {
    ball.rd->drag = kPinDrag;
    ball.rd->angularDrag = kPinAngularDrag;
  }
  if (ball.collider) ball.collider->material = GameResPool::Get(mApp).GetPinBallMaterial();
  GameResPool::Get(mApp).GetPinBallRes(ball.Object());
}

BallAttr& BallController::GetBall(bool isPinBall) {
  BallAttr& ball = PlainBall();
  // A hair to either side, so balls tapped on one spot do not balance on each other in a tower.
  engine::Vec3 at = RandomBallPos();
  // Clamped again because the jitter can cross the edge: 1.15 + 0.008 goes back to 1.15. sPlayerX
  // keeps the unjittered value, so offsets do not add up over drops.
  at.x = std::clamp(at.x + RandomTool::Range(mApp.Rng(), -kDropJitter, kDropJitter), -kDropLimit, kDropLimit);
  ball.Object().SetLocalPosition(at);
  if (isPinBall) {
    // Lowered without a check; CreateOneBall asks for a pin ball only while the count is above
    // zero.
    --pinBallCount;
    ApplyPinPhysics(ball);
  }
  AddToUse(ball);
  // Run comes after placing, so a pooled ball becomes active at its new position, not its old one.
  ball.Run();
  return ball;
}

void BallController::ReturnBall(BallAttr& ball) {
  ball.Object().SetActive(false);
  ball.Object().SetLocalPosition(RandomBallPos());
  std::erase(sUseList, &ball);
  // A ball returned twice must not be pooled twice, or two launches would share it.
  if (std::find(sPoolList.begin(), sPoolList.end(), &ball) == sPoolList.end()) sPoolList.push_back(&ball);
}

void BallController::AddToUse(BallAttr& ball) {
  if (std::find(sUseList.begin(), sUseList.end(), &ball) == sUseList.end()) sUseList.push_back(&ball);
}

BallAttr& BallController::GetABall2Split() {
  BallAttr& ball = PlainBall();
  AddToUse(ball);
  ball.Run();
  return ball;
}

void BallController::AddPinBallCount(int x) {
  if (x > 0) pinBallCount += x;
}

// The waves start at 0 s and 1.3 s, so the rating check at 4.3 s comes 3 s after the second.
// Without a live scheduler none of them is scheduled.
void BallController::StartMultiBall(int) {
  Throw10Balls(0);
  Throw10Balls(1);
  if (engine::Component* host = mScheduler.Get())
    Timer::Schedule(*host, kRatePromptDelay, [this] { BoardContext::Get(mApp).TriggerRate(); });
}

void BallController::Throw10Balls(int time) {
  engine::Component* host = mScheduler.Get();
  if (!host) return;
  Timer::Schedule(*host, time * kWaveGap, [this] {
    for (int i = 0; i < kWaveBalls; ++i) {
      BallAttr& ball = PlainBall();
      const int k = RandomTool::Range(mApp.Rng(), -10, 10);
      // A k of -10 gives x = -1.0, inside kDropLimit, so no clamp is needed.
      ball.Object().SetLocalPosition({static_cast<float>(k) * 0.1f, sDefaultY, sDefaultZ});
      AddToUse(ball);
      ball.Run();
      // Balls of one wave can share the same x, so each starts without collisions. This follows
      // PlainBall, which turned the collider on.
      ball.EnableCollider();
    }
  });
}

// Uses a fixed spot and leaves sPlayerX unchanged, so the player's last drop position survives.
void BallController::SpawnBallInRight() {
  BallAttr& ball = PlainBall();
  ball.Object().SetLocalPosition(kRightSpawn);
  AddToUse(ball);
  ball.Run();
}
