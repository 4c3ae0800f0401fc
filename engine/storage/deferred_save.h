#pragma once
// When a save asked for "soon" is written: at the end of a frame, and at most
// once a second, so that a stream of small changes (a ball's payouts) costs
// one write a second instead of one each. The owner writes at close too.

namespace engine {

class DeferredSave {
 public:
  static constexpr double kGapSeconds = 1.0;

  void Ask() { mAsked = true; }
  bool Asked() const { return mAsked; }
  /// At the end of a frame: whether to write now (real time `now`).
  bool Due(double now) const { return mAsked && now >= mNotBefore; }
  /// A write happened (whoever asked for it).
  void Written(double now) {
    mAsked = false;
    mNotBefore = now + kGapSeconds;
  }

 private:
  bool mAsked = false;
  double mNotBefore = 0;
};

}  // namespace engine
