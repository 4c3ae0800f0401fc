#pragma once
// Road blocks: obstacles that rise out of the board after a number of player
// drops (event kRoadBlockPowerUp), bounce balls away with an extra push and
// sink again after a number of hits. The road-block A/B group picks the
// variant: "B" the single moving block RoadBlockB, "C" the fixed row
// RoadBlockC of RoadBlockAttr blocks, any other group neither.
//
// Heights are local y in the board's frame: a sunk block sits kRiseHeight
// below where it stands risen, drawn faint, with its colliders off.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {
class App;
class CapsuleCollider;
class GameObject;
}  // namespace engine

class RoadBlockC;

namespace road_block {
/// Stored preference: 100 once any road block has risen.
inline constexpr const char* kPlayFirstKey = "block_play_first";
inline constexpr int kPlayedFirst = 100;
/// Drops that raise a block: more than 4 before the first rise, more than 9 after.
inline constexpr int kFirstRiseAfter = 4;
inline constexpr int kLaterRiseAfter = 9;
/// How far a block rises, in board units.
inline constexpr float kRiseHeight = 0.137f;
/// The scale of a block standing, and of its pop when a ball hits it.
inline constexpr float kStandScale = 3.0f;
inline constexpr float kPopScale = 2.75f;
/// Road-block group now: "B", "C", or "X" for none and every other group.
std::string Group(engine::App& app);
/// Drops needed before the next rise, from the stored preference.
bool ShouldRise(engine::App& app, int blockPower);
/// The ball is pushed away from the contact: (ball − contact) × force, as an impulse.
void PushBall(engine::GameObject& ball, engine::Vec3 contact, float force);
}  // namespace road_block

/// The single moving block of group "B". States: 1 sunk, 2 moving, 3 rising,
/// 4 paused, 5 struck (stays where it is, solid), 6 sinking.
class RoadBlockB final : public engine::Component {
 public:
  std::vector<engine::Vec3> movePosArr;  ///< waypoints, local to the parent; at least 2
  engine::GameObject* powerUpParticle = nullptr;
  engine::GameObject* hitParticle = nullptr;
  int mlife = 5;
  int stopPR = 50;  ///< chance in percent of pausing at the next waypoint
  int blockPower = 0;
  float speed = 0.45f;  ///< units per second
  float blockForce = 6;
  float miniScale = road_block::kStandScale;
  float maxScale = road_block::kStandScale;
  engine::CapsuleCollider* cpCollider = nullptr;

  /// Seconds a paused block waits before it moves on.
  static constexpr double kPauseSeconds = 5;

  int State() const { return mState; }
  int EndIndex() const { return mEndPosIndex; }
  void SwitchState(int state);
  void BlockPowerUp();

  void Start() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void SetCollider(bool on);
  void ShowFaint(bool faint);
  float SunkY() const;

  int mState = 0;
  engine::Vec3 mStartPos, mEndPos;
  int mStartPosIndex = 0, mEndPosIndex = 1;
  int pointLen = 0;
  bool mForward = true;
};

/// One block of the fixed row of group "C"; its row holds the lives.
class RoadBlockAttr final : public engine::Component {
 public:
  engine::GameObject* powerUpParticle = nullptr;
  engine::GameObject* hitParticle = nullptr;
  float blockForce = 5;
  float miniScale = road_block::kStandScale;
  engine::CapsuleCollider* cpCollider = nullptr;
  RoadBlockC* roadBlockC = nullptr;

  void OnCollisionEnter(const engine::Collision& collision) override;
};

/// The fixed row of group "C". States: 1 sunk, 2 up, 3 rising, 4 sinking.
/// Five hits in all, on any of its blocks, sink it.
class RoadBlockC final : public engine::Component {
 public:
  static constexpr int kLives = 5;
  /// Local y of a risen block of the row.
  float risenY = 0;

  std::vector<RoadBlockAttr*> blockList;
  int blockPower = 0;
  int mLife = kLives;
  float miniScale = road_block::kStandScale;

  int State() const { return mState; }
  void SwitchState(int state);
  void BlockPowerUp();
  /// A ball hit one of the row's blocks while it was up.
  void OnBlockHit();

  void Start() override;
  void OnDestroy() override;

 private:
  void SetColliders(bool on);
  int mState = 0;
};
