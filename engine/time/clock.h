#pragma once
#include <cstdint>

namespace engine {

/// The frame clock of one App. Game time is scaled (a scale of 0 stops it and
/// the fixed steps with it); real time is not. All values are seconds.
class Clock {
 public:
  static constexpr double kFixedStep = 0.02;
  /// Longest game time one frame may owe, so a stalled frame cannot trigger
  /// an avalanche of fixed steps.
  static constexpr double kMaxFrameDelta = 0.25;

  double Time() const { return mTime; }
  double DeltaTime() const { return mDelta; }
  double RealTime() const { return mRealTime; }
  double RealDeltaTime() const { return mRealDelta; }
  double FixedTime() const { return mFixedTime; }
  double TimeScale() const { return mScale; }
  void SetTimeScale(double scale) { mScale = scale < 0 ? 0 : scale; }
  std::uint64_t FrameCount() const { return mFrames; }

  /// Starts a frame that took `realDelta` seconds of real time; returns how
  /// many fixed steps game time now owes.
  int BeginFrame(double realDelta);
  /// Marks one owed fixed step as done.
  void FinishFixedStep() { mFixedTime += kFixedStep; }

 private:
  double mTime = 0, mDelta = 0, mRealTime = 0, mRealDelta = 0, mFixedTime = 0;
  double mScale = 1;
  std::uint64_t mFrames = 0;
};

}  // namespace engine
