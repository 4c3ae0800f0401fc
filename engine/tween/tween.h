#pragma once
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/scene/ref.h"
#include "engine/tween/ease.h"

namespace engine {

namespace detail {
class TweenNode;
class SequenceNode;

/// The identity a tween target is known by: the most derived object, so an
/// object reached through any of its bases names the same target.
template <class T>
const void* TweenTargetId(const T* target) {
  if constexpr (std::is_polymorphic_v<T>)
    return dynamic_cast<const void*>(target);
  else
    return target;
}
}  // namespace detail

class TweenManager;

/// Loop count of a tween that repeats until it is killed.
inline constexpr int kInfiniteLoops = -1;

enum class LoopType {
  Restart,  ///< every loop plays from the start again
  Yoyo,     ///< every other loop plays backwards
};

/// How a rotation tween travels between Euler angles.
enum class RotateMode {
  Shortest,   ///< the shorter arc on each axis to the same orientation (350° → 10° turns +20°)
  FullTurns,  ///< every degree between the values (0° → 720° turns twice)
};

/// A weak handle to a tween or sequence made by TweenManager. Settings chain:
///
///   tweens.Move(ball, {0, 2, 0}, 0.5).SetEase(Ease::OutBack).OnComplete(land);
///
/// A tween plays from the first Tweens phase after it was made, so settings
/// made in the same frame apply from its start. Delay, loops, ease, relative,
/// from and the time source are fixed once it has started or gone into a
/// sequence (changing them then throws std::logic_error); callbacks and the
/// target may change at any time. Once the tween has ended or been killed,
/// every call does nothing and IsActive() is false.
class Tween {
 public:
  Tween() = default;

  /// Not yet ended or killed (false for an empty handle).
  bool IsActive() const;
  /// Active and neither it nor its sequence is paused.
  bool IsPlaying() const;
  /// Seconds from start to end: delay plus every loop; infinity when endless, 0 when ended.
  double Duration() const;

  /// Seconds of waiting before the first loop (0 or more).
  Tween& SetDelay(double seconds);
  /// OutQuad unless set. Sequences have no ease of their own.
  Tween& SetEase(Ease ease);
  /// `count` of 1 or more, or kInfiniteLoops.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  /// The end value is added to the value at the start instead of replacing it.
  Tween& SetRelative(bool relative = true);
  /// Plays from the given value to the current one; jumps to the given value
  /// (current + value when `relative`) at once, so it shows during the delay.
  Tween& From(bool relative = false);
  /// Real seconds, untouched by the time scale, instead of game seconds.
  Tween& SetRealTime(bool realTime = true);
  /// The object `TweenManager::Kill(target)` finds this tween by. A GameObject
  /// or Component target also bounds its life: the tween stops when it goes.
  template <class T>
  Tween& SetTarget(const T* target);

  /// After the delay, when the tween first plays.
  Tween& OnStart(std::function<void()> fn);
  /// Each time the tween moves (once a frame for a tween of its own), after its values are set.
  Tween& OnUpdate(std::function<void()> fn);
  /// When it reaches its end (inside a sequence: every time it gets there going forwards).
  Tween& OnComplete(std::function<void()> fn);
  /// When it goes for any reason: completed, killed, or its target destroyed
  /// (not when its App shuts down).
  Tween& OnKill(std::function<void()> fn);

  // Controls. A tween inside a sequence follows its sequence: controls on it
  // are ignored with a warning.
  void Pause();
  void Play();
  /// Stops it where it is (`complete`: jumps to the end first, firing what
  /// lies on the way). An endless tween has no end: it is only stopped.
  void Kill(bool complete = false);
  /// Jumps to the end, firing callbacks on the way, then kills it. Does
  /// nothing to an endless tween.
  void Complete();

 protected:
  explicit Tween(std::weak_ptr<detail::TweenNode> node) : mNode(std::move(node)) {}
  /// The live tween whose `setting` may still change, or null for an ended one.
  std::shared_ptr<detail::TweenNode> Editable(const char* setting) const;

  std::weak_ptr<detail::TweenNode> mNode;

 private:
  friend class TweenManager;
  friend class Sequence;
  Tween& SetTargetId(const void* id, std::function<bool()> guard);
  /// The live top-level tween a control applies to, or null.
  std::shared_ptr<detail::TweenNode> Controllable(const char* control) const;
};

/// Tweens, intervals and callbacks laid out on one timeline. The sequence owns
/// what goes into it; build it before it starts (changing it after throws
/// std::logic_error). Only tweens that have not started and have a finite
/// number of loops can go in.
class Sequence : public Tween {
 public:
  Sequence() = default;

  /// At the end of everything so far.
  Sequence& Append(const Tween& tween);
  /// At the same time as the last thing added.
  Sequence& Join(const Tween& tween);
  /// At `at` seconds from the sequence's start.
  Sequence& Insert(double at, const Tween& tween);
  /// An empty gap at the end.
  Sequence& AppendInterval(double seconds);
  /// An empty gap at the start; everything moves later.
  Sequence& PrependInterval(double seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  /// Fires whenever the playhead reaches `at` (in a yoyo, both ways).
  Sequence& InsertCallback(double at, std::function<void()> fn);

 private:
  friend class TweenManager;
  explicit Sequence(std::weak_ptr<detail::TweenNode> node) : Tween(std::move(node)) {}
  std::shared_ptr<detail::SequenceNode> Building(const char* what) const;
  /// The tween to put in, checked.
  std::shared_ptr<detail::TweenNode> Adopt(const Tween& tween, const char* what) const;
};

template <class T>
Tween& Tween::SetTarget(const T* target) {
  std::function<bool()> guard;
  if constexpr (requires {
                  target->AliveToken();
                  target->IsDestroyed();
                }) {
    if (target)
      guard = [ref = MakeRef(target)] {
        const T* alive = ref.Get();
        return alive && !alive->IsDestroyed();
      };
  }
  return SetTargetId(detail::TweenTargetId(target), std::move(guard));
}

}  // namespace engine
