/*
 * Implements the handles that callers hold on tweens; a setting or control on a node that is gone
 * or killed changes nothing. Settings that shape the timeline go through Editable, which throws
 * once the tween has started or sits in a sequence, while callbacks and the target skip that
 * check. Playback controls go through Controllable, which warns about nested tweens instead of
 * throwing. Sequence builders get their own node from Building, check a child with Adopt and then
 * insert it, so a refused child leaves the timeline as it was.
 */
#include "engine/tween/tween.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/app/log.h"
#include "engine/tween/sequence_node.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tween_node.h"

namespace engine {

namespace {
void CheckSeconds(double seconds, const char* what) {
  // Written as a negated >= so that NaN is refused too; a plain seconds < 0 would let it through.
  if (!(seconds >= 0) || std::isinf(seconds))
    throw std::invalid_argument(std::string(what) + ": seconds must be a finite number, 0 or more");
}

std::logic_error Refused(const char* what, const char* why) { return std::logic_error(std::string(what) + ": " + why); }
}  // namespace

bool Tween::IsActive() const {
  auto node = mNode.lock();
  return node && !node->Killed();
}

bool Tween::IsPlaying() const {
  auto node = mNode.lock();
  // The flag is read from the root because pausing a sequence sets it on the sequence's node, not
  // on its children.
  return node && !node->Killed() && !node->Root().settings.paused;
}

double Tween::Duration() const {
  auto node = mNode.lock();
  return node && !node->Killed() ? node->FullDuration() : 0;
}

std::shared_ptr<detail::TweenNode> Tween::Editable(const char* setting) const {
  auto node = mNode.lock();
  if (!node || node->Killed()) return nullptr;
  if (node->Nested()) throw Refused(setting, "a tween inside a sequence cannot change");
  if (node->Locked()) throw Refused(setting, "the tween has already started");
  return node;
}

std::shared_ptr<detail::TweenNode> Tween::Controllable(const char* control) const {
  auto node = mNode.lock();
  if (!node || node->Killed()) return nullptr;
  if (node->Nested()) {
    LogWarning(std::string(control) + " ignored: a tween inside a sequence follows its sequence");
    return nullptr;
  }
  return node;
}

Tween& Tween::SetDelay(double seconds) {
  CheckSeconds(seconds, "SetDelay");
  if (auto node = Editable("SetDelay")) node->settings.delay = seconds;
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto node = Editable("SetEase")) {
    if (node->IsSequence()) throw Refused("SetEase", "a sequence has no ease of its own");
    node->settings.ease = ease;
  }
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  // Runs before the node is looked up, so a bad count throws even when the tween has already
  // ended.
  if (count != kInfiniteLoops && count < 1)
    throw std::invalid_argument("SetLoops: the count must be 1 or more, or kInfiniteLoops");
  if (auto node = Editable("SetLoops")) {
    node->settings.loops = count;
    node->settings.loopType = type;
  }
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (auto node = Editable("SetRelative")) node->SetRelative(relative);
  return *this;
}

Tween& Tween::From(bool relative) {
  // A target destroyed since is not read; the tween goes on the next frame.
  if (auto node = Editable("From"); node && node->TargetAlive()) node->StartFrom(relative);
  return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
  if (auto node = Editable("SetRealTime")) node->settings.realTime = realTime;
  return *this;
}

Tween& Tween::SetTargetId(const void* id, std::function<bool()> guard) {
  if (auto node = mNode.lock(); node && !node->Killed()) {
    // The id and the guard change as a pair; an empty guard replaces the earlier one, so the
    // previous object's check does not linger.
    node->settings.target = id;
    node->settings.targetGuard = std::move(guard);
  }
  return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
  if (auto node = mNode.lock(); node && !node->Killed()) node->settings.onStart = std::move(fn);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (auto node = mNode.lock(); node && !node->Killed()) node->settings.onUpdate = std::move(fn);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (auto node = mNode.lock(); node && !node->Killed()) node->settings.onComplete = std::move(fn);
  return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
  if (auto node = mNode.lock(); node && !node->Killed()) node->settings.onKill = std::move(fn);
  return *this;
}

void Tween::Pause() {
  // Tick passes over a paused node without adding time, so Play resumes from the same playhead.
  if (auto node = Controllable("Pause")) node->settings.paused = true;
}

void Tween::Play() {
  if (auto node = Controllable("Play")) node->settings.paused = false;
}

void Tween::Kill(bool complete) {
  // The local shared pointer keeps the node in memory until Kill returns, whatever the callbacks
  // it runs do to the other owners.
  if (auto node = Controllable("Kill")) node->Kill(complete);
}

void Tween::Complete() {
  // An endless tween keeps playing here, whereas Kill(true) does reach its node.
  if (auto node = Controllable("Complete"); node && !node->Endless()) node->Kill(true);
}

std::shared_ptr<detail::SequenceNode> Sequence::Building(const char* what) const {
  // The cast relies on the handle holding a SequenceNode, as the ones from CreateSequence do. A
  // null from Editable passes through and makes the builder call do nothing.
  return std::static_pointer_cast<detail::SequenceNode>(Editable(what));
}

std::shared_ptr<detail::TweenNode> Sequence::Adopt(const Tween& tween, const char* what) const {
  auto child = tween.mNode.lock();
  if (!child || child->Killed()) throw std::invalid_argument(std::string(what) + ": no live tween to add");
  // Call this while the pointer from Building is held: that keeps the node alive, so self cannot
  // be null here.
  auto self = mNode.lock();
  if (child == self) throw std::invalid_argument(std::string(what) + ": a sequence cannot hold itself");
  if (&child->Manager() != &self->Manager())
    throw std::invalid_argument(std::string(what) + ": the tween belongs to another App");
  if (child->Nested()) throw Refused(what, "the tween is already in a sequence");
  if (child->Locked()) throw Refused(what, "the tween has already started");
  // The child's full duration becomes its end on the timeline; an infinite one would leave no
  // place to append after it.
  if (child->Endless()) throw std::invalid_argument(std::string(what) + ": an endless tween cannot go into a sequence");
  return child;
}

Sequence& Sequence::Append(const Tween& tween) {
  // Building comes first, so an ended sequence ignores the call without examining the child.
  if (auto sequence = Building("Append")) {
    auto child = Adopt(tween, "Append");
    sequence->Insert(sequence->LoopDuration(), std::move(child));
  }
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (auto sequence = Building("Join")) {
    auto child = Adopt(tween, "Join");
    // After appending A for 0 to 1 and B for 1 to 3, a joined C starts at 1. Further joins start
    // there too, since inserting C records the same position.
    sequence->Insert(sequence->LastInsert(), std::move(child));
  }
  return *this;
}

Sequence& Sequence::Insert(double at, const Tween& tween) {
  CheckSeconds(at, "Insert");
  if (auto sequence = Building("Insert")) {
    auto child = Adopt(tween, "Insert");
    // The position may lie past the end: inserting a 1-second tween at 3 into a 1-second sequence
    // leaves a gap and makes it 4 seconds long.
    sequence->Insert(at, std::move(child));
  }
  return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
  CheckSeconds(seconds, "AppendInterval");
  if (auto sequence = Building("AppendInterval")) sequence->AppendInterval(seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(double seconds) {
  CheckSeconds(seconds, "PrependInterval");
  if (auto sequence = Building("PrependInterval")) sequence->PrependInterval(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  // A callback takes no time, so several appended in a row share one position and fire in the
  // order added when playing forwards.
  if (auto sequence = Building("AppendCallback")) sequence->InsertCallback(sequence->LoopDuration(), std::move(fn));
  return *this;
}

Sequence& Sequence::InsertCallback(double at, std::function<void()> fn) {
  CheckSeconds(at, "InsertCallback");
  if (auto sequence = Building("InsertCallback")) sequence->InsertCallback(at, std::move(fn));
  return *this;
}

}  // namespace engine
