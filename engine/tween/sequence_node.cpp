/*
 * Keeps tweens and callbacks as entries on one timeline and moves the playhead across them. Adding
 * an entry can stretch the duration, which is also where the next append lands. Play cuts a move
 * into stops and brings the entries to each stop through Step, while ShowEdge sets them to one end
 * without firing the sequence's own callbacks.
 */
#include "engine/tween/sequence_node.h"

#include <algorithm>

namespace engine::detail {

void SequenceNode::Insert(double at, std::shared_ptr<TweenNode> child) {
  child->SetParent(*this);
  const double end = at + child->FullDuration();
  mEntries.push_back({std::move(child), {}, at, end});
  mDuration = std::max(mDuration, end);
  mLastInsert = at;
}

void SequenceNode::InsertCallback(double at, std::function<void()> fn) {
  mEntries.push_back({nullptr, std::move(fn), at, at});
  mDuration = std::max(mDuration, at);
  mLastInsert = at;
}

void SequenceNode::AppendInterval(double seconds) {
  // A Join after the interval lands where the gap begins: with 2 seconds so far and a gap of 1,
  // Join uses 2 and Append uses 3.
  mLastInsert = mDuration;
  mDuration += seconds;
}

void SequenceNode::PrependInterval(double seconds) {
  for (Entry& entry : mEntries) {
    entry.at += seconds;
    entry.end += seconds;
  }
  mDuration += seconds;
  mLastInsert = 0;
}

void SequenceNode::Play(double to) {
  // Stop at every start and end on the way, so that what happens earlier in
  // the sequence happens first even when one frame spans several of them.
  const double from = mContent;
  const bool forward = to >= from;
  const double low = std::min(from, to), high = std::max(from, to);
  std::vector<double> stops;
  for (const Entry& entry : mEntries)
    for (double time : {entry.at, entry.end})
      if (time > low && time < high) stops.push_back(time);
  std::sort(stops.begin(), stops.end());
  stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
  if (!forward) std::reverse(stops.begin(), stops.end());
  // The starting point is a stop too, so a callback at 0 fires when play begins there.
  stops.insert(stops.begin(), from);
  stops.push_back(to);

  for (double time : stops) {
    if (forward) {
      for (std::size_t i = 0; i < mEntries.size(); ++i)
        if (!Step(mEntries[i], time, true)) return;
    } else {
      for (std::size_t i = mEntries.size(); i-- > 0;)
        if (!Step(mEntries[i], time, false)) return;
    }
    mContent = time;
  }
}

bool SequenceNode::Step(Entry& entry, double time, bool forward) {
  const double relative = time - entry.at;
  if (entry.node) {
    entry.node->MoveTo(relative);
    return !Aborted();
  }
  // For a callback at 1, moving from 0.9 to 1 changes seen from -0.1 to 0 and fires; going on to
  // 1.2 does not fire again, because seen is no longer below zero.
  const bool crossed = forward ? entry.seen < 0 && relative >= 0 : entry.seen > 0 && relative <= 0;
  entry.seen = relative;
  return crossed ? Fire(entry.callback) : true;
}

void SequenceNode::ShowEdge(bool end) {
  // Later entries win at the end, earlier ones at the start.
  if (end) {
    for (Entry& entry : mEntries)
      if (entry.node)
        entry.node->JumpTo(true);
      else
        entry.seen = kNever;
  } else {
    for (auto it = mEntries.rbegin(); it != mEntries.rend(); ++it)
      if (it->node)
        it->node->JumpTo(false);
      else
        it->seen = -kNever;
  }
}

void SequenceNode::RetireChildren() {
  for (Entry& entry : mEntries)
    if (entry.node) entry.node->Retire();
}

}  // namespace engine::detail
