#include "engine/time/clock.h"

#include <algorithm>

namespace engine {

int Clock::BeginFrame(double realDelta) {
  realDelta = std::clamp(realDelta, 0.0, kMaxFrameDelta);
  ++mFrames;
  mRealDelta = realDelta;
  mRealTime += realDelta;
  mDelta = realDelta * mScale;
  mTime += mDelta;
  // A tiny epsilon keeps 0.02-second frames from dropping a step to rounding.
  int owed = static_cast<int>((mTime - mFixedTime + 1e-9) / kFixedStep);
  return std::max(owed, 0);
}

}  // namespace engine
