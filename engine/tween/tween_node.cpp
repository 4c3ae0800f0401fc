/*
 * Walks one playhead through a tween's delay and passes, turning a requested time into content
 * steps and callbacks. MoveTo clamps the time and hands it to Forward or Backward, which go pass
 * by pass through PlayLocal; subclasses supply the content through Begin, Play and ShowEdge. The
 * position is mWaited during the delay, and mLoop with mContent after it, with mInContent telling
 * which applies. Each step that may run a callback reports whether the outermost tween was killed,
 * and the walk stops there if so.
 */
#include "engine/tween/tween_node.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine::detail {

namespace {
/// Frames of 1/60 s never add up exactly: a playhead this close to the end
/// has reached it, so a one-second tween ends on frame 60, not 61.
constexpr double kSnap = 1e-9;
}  // namespace

double TweenNode::FullDuration() const {
  if (Endless()) return std::numeric_limits<double>::infinity();
  return settings.delay + LoopDuration() * settings.loops;
}

// ContentAt undoes itself, so it also turns a content position back into time within the pass.
// With delay 1, a 2 s yoyo, mLoop 1 and mContent 1.5, the playhead is 1 + 2 + 0.5 = 3.5.
double TweenNode::Playhead() const {
  if (!mInContent) return mWaited;
  return settings.delay + LoopDuration() * static_cast<double>(mLoop) + ContentAt(mLoop, mContent);
}

void TweenNode::SetRelative(bool) { throw std::logic_error("SetRelative: a sequence has no value of its own"); }

void TweenNode::StartFrom(bool) { throw std::logic_error("From: a sequence has no value of its own"); }

TweenNode& TweenNode::Root() {
  TweenNode* node = this;
  while (node->mParent) node = node->mParent;
  return *node;
}

// Reads the root's flag because Retire sets it before going on to the children: a nested walk
// stops even while its own flag is still clear.
bool TweenNode::Aborted() { return Root().mKilled; }

bool TweenNode::Fire(const std::function<void()>& fn) {
  if (fn) {
    std::function<void()> call = fn;
    call();
  }
  return !Aborted();
}

bool TweenNode::TargetAlive() const {
  return (!mGuard || mGuard()) && (!settings.targetGuard || settings.targetGuard());
}

double TweenNode::ContentAt(std::int64_t loop, double local) const {
  const bool backwards = settings.loopType == LoopType::Yoyo && (loop % 2) != 0;
  return backwards ? LoopDuration() - local : local;
}

void TweenNode::Locate(double elapsed, std::int64_t& loop, double& local) const {
  const double d = LoopDuration();
  loop = static_cast<std::int64_t>(std::floor(elapsed / d));
  local = elapsed - static_cast<double>(loop) * d;
  if (!Endless() && loop >= settings.loops) {  // rounding at the very end
    loop = settings.loops - 1;
    local = d;
  }
}

void TweenNode::MoveTo(double to) {
  if (!TargetAlive()) return;
  mLocked = true;
  const double full = FullDuration();
  to = std::clamp(to, 0.0, full);
  if (full - to < kSnap) to = full;
  const double at = Playhead();
  // A tween of zero total length stands at its end before it has played. The second test still
  // sends it through Forward once, and mAtEnd prevents a repeat.
  if (to > at || (to == full && !mAtEnd))
    Forward(to, full);
  else if (to < at)
    Backward(to);
}

bool TweenNode::PlayLocal(double local) {
  const double to = ContentAt(mLoop, local);
  // A pass of no length still plays: its end is its start.
  if (to != mContent || LoopDuration() == 0) Play(to);
  return !Aborted();
}

void TweenNode::Forward(double to, double full) {
  const double d = LoopDuration();
  const double elapsed = to - settings.delay;
  const bool reachesEnd = to >= full;
  if (!mInContent) {
    if (elapsed <= 0 && !reachesEnd) {
      mWaited = to;
      return;
    }
    mInContent = true;
    mLoop = 0;
    mContent = 0;
    if (!mStarted) {
      // Set before OnStart runs, so a callback that moves the tween again cannot begin it twice.
      // Backward leaves it set, so a replay keeps the start values.
      mStarted = true;
      Begin();
      if (!Fire(settings.onStart)) return;
    }
  }
  std::int64_t lastLoop = settings.loops - 1;
  double lastLocal = d;
  if (!reachesEnd) Locate(elapsed, lastLoop, lastLocal);

  while (mLoop < lastLoop) {
    // Passes in between show nothing unless something inside them fires.
    if (!HasInnerEvents() && lastLoop - mLoop > 1) {
      // Going from pass 2 to pass 9 lands on the end of pass 8; PlayLocal then has nothing left to
      // show, and the increment enters pass 9.
      mLoop = lastLoop - 1;
      mContent = ContentAt(mLoop, d);
    }
    if (!PlayLocal(d)) return;
    ++mLoop;
    if (settings.loopType == LoopType::Restart || d == 0) {
      mContent = 0;
      ShowEdge(false);
    }
  }
  if (!PlayLocal(lastLocal)) return;
  if (!Fire(settings.onUpdate)) return;
  if (reachesEnd) {
    // Set before OnComplete runs, so MoveTo does not take a call from inside that callback for an
    // unfinished end.
    mAtEnd = true;
    Fire(settings.onComplete);
  }
}

void TweenNode::Backward(double to) {
  // Only a yoyo sequence plays its tweens backwards; a pass of no length has
  // nothing to undo.
  if (!mInContent) {
    mWaited = to;
    return;
  }
  mAtEnd = false;
  const double d = LoopDuration();
  const double elapsed = to - settings.delay;
  if (d > 0) {
    std::int64_t lastLoop = 0;
    double lastLocal = 0;
    if (elapsed > 0) Locate(elapsed, lastLoop, lastLocal);
    while (mLoop > lastLoop) {
      if (!HasInnerEvents() && mLoop - lastLoop > 1) {
        mLoop = lastLoop + 1;
        mContent = ContentAt(mLoop, 0);
      }
      if (!PlayLocal(0)) return;
      --mLoop;
      // A restart pass is entered backwards from its end, whereas a yoyo pass already stands at
      // the edge it shares with its neighbour.
      if (settings.loopType == LoopType::Restart) {
        mContent = d;
        ShowEdge(true);
      }
    }
    if (!PlayLocal(lastLocal)) return;
    if (!Fire(settings.onUpdate)) return;
  }
  if (elapsed <= 0) {
    mInContent = false;
    mWaited = std::max(to, 0.0);
  }
}

void TweenNode::JumpTo(bool end) {
  if (!TargetAlive()) return;
  const double d = LoopDuration();
  mAtEnd = end;
  if (end) {
    mInContent = true;
    mLoop = settings.loops - 1;
    mContent = ContentAt(mLoop, d);
  } else {
    mInContent = false;
    mWaited = 0;
    mLoop = 0;
    mContent = 0;
  }
  // A yoyo of two passes ends with mContent at 0, so its end shows the start value. Before the
  // first play there may be no values to show.
  if (mStarted) ShowEdge(end && mContent == d);
}

void TweenNode::Kill(bool complete) {
  if (mKilled) return;
  if (complete && !Endless()) {
    // Asked again by a callback on the way to the end: that jump is under way.
    if (mCompleting) return;
    mCompleting = true;
    MoveTo(FullDuration());
    if (mKilled) return;
  }
  Retire();
}

void TweenNode::Retire() {
  if (mKilled) return;
  // Set first, so an OnKill callback that calls Kill again returns at once.
  mKilled = true;
  RetireChildren();
  if (settings.onKill) {
    std::function<void()> call = settings.onKill;
    call();
  }
}

}  // namespace engine::detail
