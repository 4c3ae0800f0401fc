#pragma once
// Creates, pools and launches balls: the player's paid drops and the free
// balls of split blocks, multi-ball waves and skill streams. One per App
// (`BallController::Get`).
#include <functional>
#include <vector>

#include "client/board/ball_attr.h"
#include "engine/app/service.h"
#include "engine/scene/math.h"
#include "engine/scene/ref.h"

namespace engine {
class App;
class Component;
class GameObject;
}  // namespace engine

/// Builds one new ball object (tag "Ball", a Rigidbody, a CircleCollider and
/// a BallAttr) under `holder`.
using BallFactory = std::function<engine::GameObject&(engine::GameObject& holder)>;

/// Where a player's drops come from on a board of another mode than the main
/// one, whose drops are paid from the state machine's ball count.
class DropSupply {
 public:
  /// Takes one ball for a drop; false: none is left and the tap does nothing.
  virtual bool TakeDrop() = 0;

 protected:
  ~DropSupply() = default;
};

class BallController final : public engine::Service, public BallHost {
 public:
  /// Drops land within this distance of the board's centre line.
  static constexpr float kDropLimit = 1.15f;
  /// A player's drop lands at most this far beside the tap (a tenth of a ball's width).
  static constexpr float kDropJitter = 0.008f;
  static constexpr float kPinDrag = 0.0005f, kPinAngularDrag = 0.0005f;
  static constexpr int kWaveBalls = 10;
  static constexpr double kWaveGap = 1.3;
  /// Seconds after a multi-ball starts that the store-rating check runs.
  static constexpr double kRatePromptDelay = 4.3;
  /// Where the skill streams drop, in the holder's frame.
  static constexpr engine::Vec3 kRightSpawn{-1.15f, 2.565f, 0.179f};

  explicit BallController(engine::App& app) : mApp(app) {}
  static BallController& Get(engine::App& app);

  /// The scene's ball holder, the template ball (its local y and z are the
  /// drop height and depth), how to make a ball, and the component whose
  /// routines run the timed waves.
  void SetScene(engine::GameObject& holder, engine::GameObject& originalBall, BallFactory factory,
                engine::Component& scheduler);
  /// What a tap does when no ball is left (the ball advert panel).
  void SetAdPanelOpener(std::function<void()> open) { mOpenAdPanel = std::move(open); }
  /// The slot machine of the active variant; none: passing the hole starts nothing.
  void SetSlotStarter(std::function<void()> start) { mStartSlot = std::move(start); }
  /// Told of every paid drop before its ball is made (the grid counts drops
  /// toward its next split block, the Christmas event toward its next block);
  /// none: nobody counts.
  void SetPaidDropListener(std::function<void()> listener) { mOnPaidDrop = std::move(listener); }
  /// The drops of another mode; none: the main mode's paid drops.
  void SetDropSupply(DropSupply* supply) { mSupply = supply; }
  void StartSlot() const override;

  /// One paid drop under the touch at `screen` (window pixels).
  void CreateOneBall(engine::Vec2 screen);
  BallAttr& GetBall(bool isPinBall);
  BallAttr& GenBall();
  engine::Vec3 RandomBallPos();
  /// The world point under `screen` at the depth of `target`.
  engine::Vec3 MousPostionToWorld(engine::Vec2 screen, const engine::GameObject& target) const;
  void ReturnBall(BallAttr& ball) override;
  void AddToUse(BallAttr& ball);
  /// A free, running ball for a breaking split block to place and push.
  BallAttr& GetABall2Split();
  void AddPinBallCount(int x);
  /// 20 free balls in two waves 1.3 s apart; `count` is not used.
  void StartMultiBall(int count);
  void Throw10Balls(int time);
  void SpawnBallInRight();

  void Forget(BallAttr* ball) override;

  int PinBallCount() const { return pinBallCount; }
  const std::vector<BallAttr*>& UseList() const { return sUseList; }
  const std::vector<BallAttr*>& PoolList() const { return sPoolList; }
  float PlayerX() const { return sPlayerX; }

 private:
  /// A ball from the pool with an identity rotation, plain physics and no children.
  BallAttr& PlainBall();
  /// The main mode's drop: a ball from the state machine, or the ball offer when none is left.
  bool TakePaidDrop();
  void ApplyPinPhysics(BallAttr& ball);

  engine::App& mApp;
  int pinBallCount = 0;
  std::vector<BallAttr*> sUseList;
  std::vector<BallAttr*> sPoolList;
  engine::Ref<engine::GameObject> sParent;
  engine::Ref<engine::Component> mScheduler;
  BallFactory mFactory;
  std::function<void()> mOpenAdPanel;
  std::function<void()> mStartSlot;
  std::function<void()> mOnPaidDrop;
  DropSupply* mSupply = nullptr;
  float sDefaultY = 0, sDefaultZ = 0;
  float sPlayerX = 0;
};
