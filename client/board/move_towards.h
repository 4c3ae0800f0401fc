#pragma once
// The glide of the board's moving things (the slot hole, road blocks, the
// Christmas block): a point moved toward a target by at most one step.
#include "engine/scene/math.h"

/// `from` moved toward `to` by at most `step`; exactly `to` once within reach.
inline engine::Vec3 MoveTowards(engine::Vec3 from, engine::Vec3 to, float step) {
  const engine::Vec3 d = to - from;
  const float length = d.Length();
  if (length <= step || length == 0) return to;
  return from + d * (step / length);
}
