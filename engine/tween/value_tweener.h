#pragma once
// Inside the tween module only: a tween of one value read and written
// through functions (float, Vec3 or Color).
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/scene/math.h"
#include "engine/tween/tween_node.h"

namespace engine::detail {

inline float Plus(float a, float b) { return a + b; }
inline Vec3 Plus(Vec3 a, Vec3 b) { return a + b; }
inline Color Plus(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

inline float Lerp(float a, float b, double t) { return static_cast<float>(a + (b - a) * t); }
inline Vec3 Lerp(Vec3 a, Vec3 b, double t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }
inline Color Lerp(Color a, Color b, double t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

/// Degrees from `from` to the orientation `to` by the shorter arc, in (-180, 180].
inline float ShortestTurn(float from, float to) {
  float turn = std::fmod(to - from, 360.0f);
  if (turn > 180)
    turn -= 360;
  else if (turn <= -180)
    turn += 360;
  return turn;
}

template <class T>
class ValueTweener final : public TweenNode {
 public:
  ValueTweener(TweenManager& manager, std::function<bool()> guard, std::function<T()> get, std::function<void(T)> set,
               T to, double duration)
      : TweenNode(manager, std::move(guard)),
        mGet(std::move(get)),
        mSet(std::move(set)),
        mTo(to),
        mDuration(duration) {}

  /// Rotations travel Euler angles this way (Vec3 tweens only).
  void SetRotateMode(RotateMode mode) { mRotate = mode; }

  double LoopDuration() const override { return mDuration; }

  void SetRelative(bool relative) override {
    if (mTaken) throw std::logic_error("SetRelative: From has already fixed the values");
    mRelative = relative;
  }

  void StartFrom(bool relative) override {
    if (mTaken) throw std::logic_error("From: the values are already fixed");
    const T now = mGet();
    TakeRange(relative ? Plus(now, mTo) : mTo, now);
    mSet(mStart);
  }

 protected:
  void Begin() override {
    if (mTaken) return;
    const T now = mGet();
    TakeRange(now, mRelative ? Plus(now, mTo) : mTo);
  }

  void Play(double to) override {
    Show(to);
    mContent = to;
  }

  void ShowEdge(bool end) override { Show(end ? mDuration : 0); }

 private:
  void TakeRange(T start, T end) {
    mTaken = true;
    mStart = start;
    mEnd = end;
    mExactEnd = end;
    if constexpr (std::is_same_v<T, Vec3>) {
      if (mRotate == RotateMode::Shortest)
        mEnd = {start.x + ShortestTurn(start.x, end.x), start.y + ShortestTurn(start.y, end.y),
                start.z + ShortestTurn(start.z, end.z)};
    }
  }

  void Show(double at) {
    const double t = mDuration > 0 ? at / mDuration : 1;
    // The last frame writes the asked value itself, not a rounded lerp.
    mSet(t >= 1 ? mExactEnd : Lerp(mStart, mEnd, EaseValue(settings.ease, t)));
  }

  std::function<T()> mGet;
  std::function<void(T)> mSet;
  T mTo;
  double mDuration;
  std::optional<RotateMode> mRotate;
  bool mRelative = false;
  bool mTaken = false;  ///< start and end values fixed
  T mStart{}, mEnd{}, mExactEnd{};
};

}  // namespace engine::detail
