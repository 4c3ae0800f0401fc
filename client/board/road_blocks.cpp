/*
 * Drives the obstacles that count ball drops, rise, push away balls that hit them and sink again.
 * The kRoadBlockPowerUp event reaches BlockPowerUp, which counts while the block is sunk and, past
 * a threshold, starts the rise through SwitchState; tweens and delayed calls then carry it into
 * the later states. Collisions take lives, and the last one starts the sinking, which ends in the
 * sunk state with the counters reset. Both variants share the helpers in road_block and the stored
 * preference that marks the first rise.
 */
#include "client/board/road_blocks.h"

#include <cmath>

#include "client/board/board_effects.h"
#include "client/board/move_towards.h"
#include "client/board/sound_manager.h"
#include "client/data/data_manager.h"
#include "client/data/server_ab_test_data.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools.h"
#include "client/framework/random_tool.h"
#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/shape_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/time/clock.h"
#include "engine/tween/tween_manager.h"

namespace road_block {

std::string Group(engine::App& app) {
  const std::optional<std::string> group = ServerABTestData::Of(app).GetServerABTestInfo(ABTestType::RoadBlock);
  return group ? *group : "X";
}

// The comparison is strict: before any rise is stored the fifth drop raises a block (5 > 4),
// afterwards it takes the tenth (10 > 9).
bool ShouldRise(engine::App& app, int blockPower) {
  const bool played = DataManager::GetInt(app, kPlayFirstKey) == kPlayedFirst;
  return blockPower > (played ? kLaterRiseAfter : kFirstRiseAfter);
}

void PushBall(engine::GameObject& ball, engine::Vec3 contact, float force) {
  auto* body = ball.GetComponent<engine::Rigidbody>();
  if (!body) return;
  // The distance from contact to centre scales the push as well: a contact 0.05 below the centre
  // with force 6 gives an upward impulse of 0.3. Clearing z keeps the push in the board's plane.
  engine::Vec3 away = ball.Position() - contact;
  away.z = 0;
  body->AddImpulse(away * force);
}

}  // namespace road_block

namespace {

using road_block::kStandScale;

bool IsBall(const engine::Collision& collision) {
  return collision.gameObject && collision.gameObject->Tag() == "Ball";
}

/// A group without road blocks counts no drops.
bool CountsDrops(engine::App& app) {
  // "X" is also what Group returns when the test has no value. Names other than "X" and "A" count
  // drops, not just "B" and "C".
  const std::string group = road_block::Group(app);
  return group != "X" && group != "A";
}

void Play(engine::GameObject* particle) {
  if (!particle) return;
  if (auto* burst = particle->GetComponent<BurstEffect>()) burst->Play();
}

/// The hit feedback every road block gives: sparks, a tap, the wall sound, a pop.
void HitFeedback(engine::GameObject& block, engine::GameObject* hitParticle) {
  engine::App& app = block.GetApp();
  Play(hitParticle);
  SoundManager::Get(app).PlayVibrate();
  SoundManager::Get(app).PlaySingle("trigger_wall", 1);
  // The block may be destroyed before the tween completes, so the callback holds a ref and checks
  // it instead of keeping a raw pointer.
  auto ref = engine::MakeRef(&block);
  app.Get<engine::TweenManager>()
      .Scale(block, engine::Vec3{road_block::kPopScale, road_block::kPopScale, 1}, 0.1)
      .OnComplete([ref] {
        if (engine::GameObject* b = ref.Get()) b->SetLocalScale({kStandScale, kStandScale, 1});
      });
}

void SetFaint(engine::GameObject& block, bool faint) {
  if (auto* shape = block.GetComponent<engine::ShapeRenderer>()) {
    engine::Color c = shape->GetColor();
    c.a = faint ? 0.22f : 1.0f;
    shape->SetColor(c);
  }
}


}  // namespace

// --- RoadBlockB ---------------------------------------------------------------

void RoadBlockB::Start() {
  // With fewer than two waypoints mEndPos stays unset, and FixedUpdate leaves the block where it
  // is. mState starts at 0, so the SwitchState(1) below is not dropped as a repeat and sets up the
  // sunk pose.
  pointLen = static_cast<int>(movePosArr.size());
  if (pointLen >= 2) {
    mStartPos = movePosArr[0];
    mEndPos = movePosArr[1];
  }
  EventCenter::Get(GetApp()).Add(GEventId::kRoadBlockPowerUp, EventCallback<>(this, &RoadBlockB::BlockPowerUp));
  SwitchState(1);
}

void RoadBlockB::OnDestroy() {
  // The callback must name the same object and method as in Start, so that the event centre keeps
  // no pointer to a destroyed component.
  EventCenter::Get(GetApp()).Remove(GEventId::kRoadBlockPowerUp, EventCallback<>(this, &RoadBlockB::BlockPowerUp));
}

// The first waypoint alone sets the height: a y of 1.0 gives 0.863 when sunk, whatever y the other
// waypoints have.
float RoadBlockB::SunkY() const { return (pointLen > 0 ? movePosArr[0].y : 0) - road_block::kRiseHeight; }

void RoadBlockB::SetCollider(bool on) {
  if (cpCollider) cpCollider->SetEnabled(on);
}

void RoadBlockB::ShowFaint(bool faint) { SetFaint(Object(), faint); }

void RoadBlockB::BlockPowerUp() {
  engine::App& app = GetApp();
  // Drops that come while the block rises, stands or sinks are not saved up for the next rise.
  if (mState != 1 || !CountsDrops(app)) return;
  ++blockPower;
  Play(powerUpParticle);
  if (road_block::ShouldRise(app, blockPower)) SwitchState(3);
}

// Asking for the current state does nothing, so a state's tweens and delays start once per entry.
// No state touches x: a block that sank rises again where it stopped and heads for the same
// waypoint.
void RoadBlockB::SwitchState(int state) {
  if (state == mState) return;
  mState = state;
  engine::App& app = GetApp();
  auto& tweens = app.Get<engine::TweenManager>();
  engine::GameObject& block = Object();
  const float z = block.LocalScale().z;
  switch (state) {
    case 1: {
      SetCollider(false);
      mlife = road_block::Group(app) == "C" ? 15 : 5;
      blockPower = 0;
      block.SetLocalScale({miniScale, miniScale, z});
      engine::Vec3 p = block.LocalPosition();
      p.y = SunkY();
      block.SetLocalPosition(p);
      ShowFaint(true);
      break;
    }
    case 2:
      SetCollider(true);
      break;
    case 3:
      SetCollider(false);
      // Both variants write this preference, so a rise of either one puts ShouldRise on the higher
      // threshold from then on.
      DataManager::SetInt(app, road_block::kPlayFirstKey, road_block::kPlayedFirst);
      ShowFaint(false);
      tweens.MoveAxisLocal(block, engine::TweenManager::Axis::Y, SunkY() + road_block::kRiseHeight, 1.0)
          .OnComplete([this] { SwitchState(2); });
      break;
    case 4:
      SetCollider(true);
      GameTools::DelayToInvoke(
          *this,
          [this] {
            // A hit during the pause can have moved the block to state 5 or 6; without the check
            // this late call would set it moving again.
            if (mState == 4) SwitchState(2);
          },
          kPauseSeconds);
      break;
    case 5:
      SetCollider(true);
      break;
    case 6:
      SetCollider(false);
      tweens.Scale(block, engine::Vec3{miniScale, miniScale, z}, 1.0);
      // The move outlasts the shrink (1.2 against 1.0), so the reset in state 1 comes after both
      // tweens.
      tweens.MoveAxisLocal(block, engine::TweenManager::Axis::Y, SunkY(), 1.2).OnComplete([this] {
        ShowFaint(true);
        SwitchState(1);
      });
      break;
    default:
      break;
  }
}

void RoadBlockB::FixedUpdate() {
  if (mState != 2 || pointLen < 2) return;
  engine::GameObject& block = Object();
  const float step = speed * static_cast<float>(engine::Clock::kFixedStep);
  // The target borrows the block's own y and z, so waypoints steer x only.
  engine::Vec3 p = MoveTowards(block.LocalPosition(), {mEndPos.x, block.LocalPosition().y, block.LocalPosition().z}, step);
  block.SetLocalPosition(p);
  // The exact comparison relies on MoveTowards landing on the target itself in its last step.
  if (p.x != mEndPos.x) return;
  // Reached a waypoint: it becomes the start; turn at either end.
  mStartPosIndex = mEndPosIndex;
  mStartPos = mEndPos;
  // With three waypoints the target index runs 1, 2, 1, 0, 1. At 2 the next index would be 3, so
  // the direction flips before the step and the index stays in range.
  if (mForward && mEndPosIndex + 1 >= pointLen) mForward = false;
  if (!mForward && mEndPosIndex == 0) mForward = true;
  mEndPosIndex += mForward ? 1 : -1;
  mEndPos = movePosArr[static_cast<std::size_t>(mEndPosIndex)];
  // A pause sets the chance to 0, and the next waypoint only restores it to 50 without a roll, so
  // the block never pauses at two waypoints in a row.
  if (stopPR != 0) {
    if (RandomTool::Range(GetApp().Rng(), 0, 100) < stopPR) {
      stopPR = 0;
      SwitchState(4);
    }
  } else {
    stopPR = 50;
  }
}

void RoadBlockB::OnCollisionEnter(const engine::Collision& collision) {
  if (!IsBall(collision) || mState == 1 || mState == 3 || mState == 6) return;
  road_block::PushBall(*collision.gameObject, collision.point, blockForce);
  HitFeedback(Object(), hitParticle);
  // Only group "B" spends lives. Starting from 5, the first four hits hold the block in state 5,
  // where FixedUpdate no longer moves it, and the fifth sinks it.
  if (road_block::Group(GetApp()) != "B") return;
  --mlife;
  SwitchState(mlife > 0 ? 5 : 6);
}

// --- RoadBlockC and its blocks ----------------------------------------------------

void RoadBlockAttr::OnCollisionEnter(const engine::Collision& collision) {
  // roadBlockC is null until the row's Start sets it. Outside state 2 a hit gives no push or
  // feedback and costs no life.
  if (!IsBall(collision) || !roadBlockC || roadBlockC->State() != 2) return;
  road_block::PushBall(*collision.gameObject, collision.point, blockForce);
  HitFeedback(Object(), hitParticle);
  roadBlockC->OnBlockHit();
}

void RoadBlockC::Start() {
  // The entries of blockList are used unchecked here and below, so they must not be null.
  for (RoadBlockAttr* block : blockList) block->roadBlockC = this;
  EventCenter::Get(GetApp()).Add(GEventId::kRoadBlockPowerUp, EventCallback<>(this, &RoadBlockC::BlockPowerUp));
  SwitchState(1);
}

void RoadBlockC::OnDestroy() {
  EventCenter::Get(GetApp()).Remove(GEventId::kRoadBlockPowerUp, EventCallback<>(this, &RoadBlockC::BlockPowerUp));
}

void RoadBlockC::SetColliders(bool on) {
  for (RoadBlockAttr* block : blockList) {
    if (block->cpCollider) block->cpCollider->SetEnabled(on);
  }
}

void RoadBlockC::BlockPowerUp() {
  engine::App& app = GetApp();
  if (mState != 1 || !CountsDrops(app)) return;
  ++blockPower;
  for (RoadBlockAttr* block : blockList) Play(block->powerUpParticle);
  if (road_block::ShouldRise(app, blockPower)) SwitchState(3);
}

void RoadBlockC::OnBlockHit() {
  if (mState != 2) return;
  --mLife;
  if (mLife <= 0) SwitchState(4);
}

void RoadBlockC::SwitchState(int state) {
  if (state == mState) return;
  mState = state;
  engine::App& app = GetApp();
  auto& tweens = app.Get<engine::TweenManager>();
  // risenY has to be set before Start, which already places the whole row at this height.
  const float sunkY = risenY - road_block::kRiseHeight;
  switch (state) {
    case 1:
      blockPower = 0;
      mLife = kLives;
      for (RoadBlockAttr* block : blockList) {
        engine::GameObject& o = block->Object();
        o.SetLocalScale({miniScale, miniScale, o.LocalScale().z});
        engine::Vec3 p = o.LocalPosition();
        p.y = sunkY;
        o.SetLocalPosition(p);
        SetFaint(o, true);
      }
      SetColliders(false);
      break;
    case 2:
      SetColliders(true);
      break;
    case 3:
      SetColliders(false);
      DataManager::SetInt(app, road_block::kPlayFirstKey, road_block::kPlayedFirst);
      for (RoadBlockAttr* block : blockList) {
        SetFaint(block->Object(), false);
        tweens.MoveAxisLocal(block->Object(), engine::TweenManager::Axis::Y, risenY, 1.0);
      }
      // One delay serves the whole row instead of a completion per block. It equals the length of
      // the tweens above, so the colliders come on once the blocks have arrived; change both
      // together.
      GameTools::DelayToInvoke(*this, [this] { SwitchState(2); }, 1.0);
      break;
    case 4:
      for (RoadBlockAttr* block : blockList) {
        engine::GameObject& o = block->Object();
        tweens.Scale(o, engine::Vec3{miniScale, miniScale, o.LocalScale().z}, 1.0);
        tweens.MoveAxisLocal(o, engine::TweenManager::Axis::Y, sunkY, 1.2);
      }
      // This waits for the longer of the two tweens, because state 1 sets scale and height
      // directly and a tween still running would overwrite them.
      GameTools::DelayToInvoke(*this, [this] { SwitchState(1); }, 1.2);
      break;
    default:
      break;
  }
}
