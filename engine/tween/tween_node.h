#pragma once
// Inside the tween module only: the timeline that single tweens and sequences
// share. Handles and the manager drive it.
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine::detail {

/// What handles set; read while the tween plays.
struct TweenSettings {
  double delay = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  bool realTime = false;
  bool paused = false;
  const void* target = nullptr;
  std::function<bool()> targetGuard;  ///< from SetTarget; empty: no lifetime bound
  std::function<void()> onStart, onUpdate, onComplete, onKill;
};

/// One tween's timeline: the delay, then `loops` passes over its content.
/// The playhead runs from 0 to FullDuration(); the content position of a
/// pass runs 0..LoopDuration() (backwards on the odd passes of a yoyo).
class TweenNode {
 public:
  /// `guard` (may be empty) says whether the animated object is still there.
  explicit TweenNode(TweenManager& manager, std::function<bool()> guard = {})
      : mManager(manager), mGuard(std::move(guard)) {}
  virtual ~TweenNode() = default;
  TweenNode(const TweenNode&) = delete;
  TweenNode& operator=(const TweenNode&) = delete;

  TweenSettings settings;

  TweenManager& Manager() const { return mManager; }
  virtual bool IsSequence() const { return false; }
  /// Seconds of one pass of the content.
  virtual double LoopDuration() const = 0;
  /// Delay plus every pass; infinity when endless.
  double FullDuration() const;
  double Playhead() const;
  bool Endless() const { return settings.loops == kInfiniteLoops; }

  virtual void SetRelative(bool relative);
  /// Takes the values for a from-tween now and shows the start value.
  virtual void StartFrom(bool relative);

  /// Moves the playhead to `to` (clamped to the timeline), either way,
  /// showing values and firing callbacks on the way. Stops early when a
  /// callback kills the outermost tween. A callback may move the outermost
  /// tween again from inside (Complete): that carries on from where this one
  /// had got to, without firing anything twice, and ends with it killed.
  void MoveTo(double to);
  /// Puts the playhead at the start or the end without callbacks.
  void JumpTo(bool end);
  /// Kills this outermost tween; with `complete` (and an end to reach) it
  /// first jumps there, firing what lies on the way.
  void Kill(bool complete);
  /// Marks it and everything inside killed and fires their OnKill, innermost first.
  void Retire();

  bool TargetAlive() const;
  bool Killed() const { return mKilled; }
  bool Nested() const { return mParent != nullptr; }
  /// Has moved at least once: its timing is fixed.
  bool Locked() const { return mLocked; }
  bool AtEnd() const { return mAtEnd; }
  void SetParent(TweenNode& parent) { mParent = &parent; }
  TweenNode& Root();

 protected:
  /// Takes the start values when the content first plays (after the delay).
  virtual void Begin() {}
  /// Plays the content from mContent to `to`, setting mContent as it goes.
  virtual void Play(double to) = 0;
  /// Shows the content at its start or end without callbacks.
  virtual void ShowEdge(bool end) = 0;
  /// Something inside fires on the way (a sequence), so no pass may be skipped.
  virtual bool HasInnerEvents() const { return false; }
  virtual void RetireChildren() {}
  /// Calls a copy of `fn` (so it may replace itself); false when the outermost tween was killed.
  bool Fire(const std::function<void()>& fn);
  bool Aborted();

  double mContent = 0;  ///< position in the current pass, seconds

 private:
  void Forward(double to, double full);
  void Backward(double to);
  /// Plays the current pass to `local` (seconds into the pass in playing order).
  bool PlayLocal(double local);
  double ContentAt(std::int64_t loop, double local) const;
  /// Which pass and how far into it `elapsed` seconds after the delay are.
  void Locate(double elapsed, std::int64_t& loop, double& local) const;

  TweenManager& mManager;
  std::function<bool()> mGuard;
  TweenNode* mParent = nullptr;  ///< the sequence that owns this one
  double mWaited = 0;            ///< playhead while still in the delay
  std::int64_t mLoop = 0;
  bool mInContent = false;  ///< past the delay
  bool mStarted = false;    ///< OnStart fired, start values taken
  bool mAtEnd = false;
  bool mLocked = false;
  bool mKilled = false;
  bool mCompleting = false;  ///< Kill(true) is jumping to the end
};

}  // namespace engine::detail
