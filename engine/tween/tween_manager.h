#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/app/service.h"
#include "engine/scene/math.h"
#include "engine/tween/tween.h"

namespace engine {

class App;
class Fadeable;
class Fillable;
class GameObject;

namespace detail {
class TweenNode;
}

/// Makes and plays the tweens of one App (`app.Get<TweenManager>()`). Every
/// frame, in the Tweens phase, each live tween moves on by the frame's game
/// delta (real delta for real-time tweens). Tweens on an object stop silently
/// when the object is destroyed. Callbacks may start and kill tweens,
/// themselves included; tweens started from a callback play from the next
/// frame. Durations are seconds, 0 or more.
class TweenManager final : public Service {
 public:
  enum class Axis { X, Y, Z };

  explicit TweenManager(App& app);
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // On transforms. The target (for Kill) is the object.
  Tween Move(GameObject& object, Vec3 to, double duration);
  Tween MoveLocal(GameObject& object, Vec3 to, double duration);
  Tween MoveAxis(GameObject& object, Axis axis, float to, double duration);
  Tween MoveAxisLocal(GameObject& object, Axis axis, float to, double duration);
  Tween Scale(GameObject& object, Vec3 to, double duration);
  Tween Scale(GameObject& object, float to, double duration);
  /// The local Euler angles, in degrees.
  Tween Rotate(GameObject& object, Vec3 to, double duration, RotateMode mode = RotateMode::Shortest);

  /// Alpha or fill amount, kept within 0..1 even by overshooting eases. The
  /// target is the visual; when it is a Component the tween ends with it,
  /// otherwise it must outlive the tween.
  Tween Fade(Fadeable& target, float to, double duration);
  Tween Fill(Fillable& target, float to, double duration);

  /// Any value through a getter and a setter; no target until SetTarget.
  Tween To(std::function<float()> get, std::function<void(float)> set, float to, double duration);
  Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, double duration);
  Tween To(std::function<Color()> get, std::function<void(Color)> set, Color to, double duration);

  Sequence CreateSequence();

  /// Kills every top-level tween and sequence with this target (tweens inside
  /// a sequence go with their sequence). Returns how many.
  template <class T>
  int Kill(const T* target, bool complete = false) {
    return KillTarget(detail::TweenTargetId(target), complete);
  }

  /// Live top-level tweens and sequences.
  std::size_t Count() const;

 private:
  Tween Add(std::shared_ptr<detail::TweenNode> node, const void* target);
  void Tick();
  int KillTarget(const void* target, bool complete);

  App& mApp;
  int mHook = 0;
  /// Top-level tweens, oldest first, and (until the next pass) the ones that
  /// were killed or went into a sequence since the last.
  std::vector<std::shared_ptr<detail::TweenNode>> mActive;
};

}  // namespace engine
