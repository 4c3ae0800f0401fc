#pragma once
// One board cell: turns contacts with balls into hits, pays each hit, wears
// down a block a ball rests on, releases balls from a split block and sets
// off a boom block's blast. Its kind changes only through
// GridController::SetRender. The object's name is "Grid" + row + column.
#include <string>

#include "client/board/effect_pool_manager.h"
#include "client/board/grid_data.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {
class BoxCollider;
class GameObject;
class CapsuleCollider;
class ShapeRenderer;
class TextMesh;
}  // namespace engine

class BallAttr;
class CellRules;
class GridAttr;

/// What a cell asks of the board around it. GridController is the host; it
/// sets itself on every cell it is given.
class GridHost {
 public:
  virtual void Forget(GridAttr* cell) = 0;
  virtual void SetEmpty(GridAttr& cell) = 0;
  virtual void AddBoomProcess(int amount) = 0;
  virtual void ResetSplitPorcess() = 0;
  virtual void StopSpawn() = 0;
  virtual void RestartSpawn() = 0;
  /// The blast of the boom block at (row, column).
  virtual void BoomByPosition(GridAttr& boom, int row, int column) = 0;
  /// A free, running ball for a breaking split block to place and push.
  virtual BallAttr& GetABall2Split() = 0;

 protected:
  ~GridHost() = default;
};

class GridAttr final : public engine::Component {
 public:
  /// Seconds after a collision hit during which the cell takes no other.
  static constexpr double kHitGate = 0.2;
  /// Depth offset of an empty cell (it sinks into the board).
  static constexpr float kEmptyDepth = -0.225f;
  /// The sideways push on a ball resting on a stone, every physics step
  /// (mass × units/s²). Small, but enough to roll a ball off a stone within a
  /// couple of seconds against the ball's drag.
  static constexpr float kStoneNudge = 0.2f;
  /// The hop (impulse, toward the centre line and up) a ball still on a stone
  /// gets every kStoneHopMilliseconds: what frees one wedged against a wall.
  static constexpr engine::Vec2 kStoneHop{0.5f, 0.6f};
  static constexpr int kStoneHopMilliseconds = 1000;

  GridData data;
  int row = 0;
  int colmn = 0;
  bool vibrationEnable = true;
  bool triggerEnable = true;

  /// Row and column from a name "Grid" + digits; false when it is not one.
  static bool ParseName(const std::string& name, int& row, int& column);

  void ChangeShape(GridShape shape, int hp);
  void OnResult();
  void OnReward();
  void KillByBoom();
  void SplitGridEffect();
  void BoomGridEffect();
  void ClearParticle();
  void AddSpGridComment();
  void RefreshShape();

  /// The block's local position as placed.
  engine::Vec3 OldPos() const { return mOldPos; }
  /// The state machine's index of this cell.
  int ServerIndex() const;
  /// Unset: the cell stands alone and its hits change nothing around it.
  void SetHost(GridHost* host) { mHost = host; }
  /// The mode's rules for what hits book and pay and how blocks look. Unset:
  /// hits book and pay nothing and the block wears its kind's colour.
  void SetRules(CellRules& rules) { mRules = &rules; }
  /// The colour of the block's kind and hits left, from the resource pool.
  engine::Color KindLook() const;

  void Awake() override;
  void OnDestroy() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerStay(engine::Collider& other) override;

 private:
  void RefreshPos();
  void RefreshMesh();
  void TriggerSubLifeAni();
  void ShowHitParticle();
  void ShowSpawnParticle();
  void SpawnRewardText(const std::string& text, int effect, engine::Vec3 localPosition);
  /// Local y of hit and spawn effects: lower rows sit higher on the block.
  float EffectY() const;
  void PayCoins(int amount);
  void PayDollars(float amount);
  engine::Color Look() const;

  engine::CapsuleCollider* mCollider = nullptr;
  engine::BoxCollider* mTrigger = nullptr;
  engine::GameObject* mPicture = nullptr;  ///< child "Picture": the block's look
  engine::ShapeRenderer* mRender = nullptr;
  engine::TextMesh* mLifeText = nullptr;
  engine::Vec3 mOldPos;
  engine::Vec3 mEmptyPos;
  engine::Vec3 defaultScale{1, 1, 1};
  GridHost* mHost = nullptr;
  CellRules* mRules = nullptr;
  engine::Ref<engine::GameObject> mShownText;  ///< the floating text on show, if any
  EffectEnum mShownTextType = EffectEnum::CoinText;
  engine::RoutineHandle mTextReturn;
};
