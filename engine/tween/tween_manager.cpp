/*
 * Creates tweens and advances them once per frame. The methods that animate a value check the
 * duration, wrap a getter, a setter and a lifetime guard in a node, and pass it to Add, which
 * lists it and returns a weak handle. Tick runs in the Tweens phase: it retires nodes whose target
 * is gone, moves the others by game or real time, and sweeps the list at the end. The list shares
 * ownership of its nodes; those put into a sequence leave it at the sweep and live on in the
 * sequence.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/app/app.h"
#include "engine/app/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/visual_props.h"
#include "engine/tween/sequence_node.h"
#include "engine/tween/value_tweener.h"

namespace engine {

namespace {

constexpr int kHookOrder = 0;  // within the Tweens phase, which follows LateUpdate

void CheckDuration(double duration) {
  if (!(duration >= 0) || std::isinf(duration))
    throw std::invalid_argument("tween duration: seconds must be a finite number, 0 or more");
}

std::function<bool()> GuardFor(const GameObject& object) {
  // Both tests are needed, because an object can still be in memory when it is already marked
  // destroyed.
  return [ref = MakeRef(&object)] {
    const GameObject* alive = ref.Get();
    return alive && !alive->IsDestroyed();
  };
}

/// A visual that is a Component ends its tweens with it.
std::function<bool()> GuardFor(const Component* component) {
  // A visual that is no Component gets no guard, so whoever owns it must end its tweens before it
  // goes.
  if (!component) return {};
  return [ref = MakeRef(component)] {
    const Component* alive = ref.Get();
    return alive && !alive->IsDestroyed();
  };
}

float& Coordinate(Vec3& v, TweenManager::Axis axis) {
  switch (axis) {
    case TweenManager::Axis::X: return v.x;
    case TweenManager::Axis::Y: return v.y;
    case TweenManager::Axis::Z: return v.z;
  }
  return v.x;
}

}  // namespace

TweenManager::TweenManager(App& app) : mApp(app) {
  // The callback captures this, so the hook must not outlive the manager; the destructor removes
  // it.
  mHook = mApp.AddHook(App::Phase::Tweens, kHookOrder, [this] { Tick(); });
}

TweenManager::~TweenManager() {
  // Teardown: no callbacks, the objects they would touch may be gone.
  mApp.RemoveHook(mHook);
}

Tween TweenManager::Add(std::shared_ptr<detail::TweenNode> node, const void* target) {
  node->settings.target = target;
  mActive.push_back(node);
  return Tween(node);
}

Tween TweenManager::Move(GameObject& object, Vec3 to, double duration) {
  CheckDuration(duration);
  // The lambdas keep this raw pointer, so they depend on the object being alive. Tick asks
  // TargetAlive before it moves the node.
  GameObject* o = &object;
  return Add(
      std::make_shared<detail::ValueTweener<Vec3>>(
          *this, GuardFor(object), [o] { return o->Position(); }, [o](Vec3 p) { o->SetPosition(p); }, to, duration),
      o);
}

Tween TweenManager::MoveLocal(GameObject& object, Vec3 to, double duration) {
  CheckDuration(duration);
  GameObject* o = &object;
  return Add(std::make_shared<detail::ValueTweener<Vec3>>(
                 *this, GuardFor(object), [o] { return o->LocalPosition(); }, [o](Vec3 p) { o->SetLocalPosition(p); },
                 to, duration),
             o);
}

Tween TweenManager::MoveAxis(GameObject& object, Axis axis, float to, double duration) {
  CheckDuration(duration);
  GameObject* o = &object;
  auto get = [o, axis] {
    Vec3 p = o->Position();
    return Coordinate(p, axis);
  };
  auto set = [o, axis](float v) {
    // The whole position is read again on each call and one coordinate replaced, so an X tween and
    // a Y tween can run on the same object without undoing each other.
    Vec3 p = o->Position();
    Coordinate(p, axis) = v;
    o->SetPosition(p);
  };
  return Add(std::make_shared<detail::ValueTweener<float>>(*this, GuardFor(object), get, set, to, duration), o);
}

Tween TweenManager::MoveAxisLocal(GameObject& object, Axis axis, float to, double duration) {
  CheckDuration(duration);
  GameObject* o = &object;
  auto get = [o, axis] {
    Vec3 p = o->LocalPosition();
    return Coordinate(p, axis);
  };
  auto set = [o, axis](float v) {
    Vec3 p = o->LocalPosition();
    Coordinate(p, axis) = v;
    o->SetLocalPosition(p);
  };
  return Add(std::make_shared<detail::ValueTweener<float>>(*this, GuardFor(object), get, set, to, duration), o);
}

Tween TweenManager::Scale(GameObject& object, Vec3 to, double duration) {
  CheckDuration(duration);
  GameObject* o = &object;
  return Add(
      std::make_shared<detail::ValueTweener<Vec3>>(
          *this, GuardFor(object), [o] { return o->LocalScale(); }, [o](Vec3 s) { o->SetLocalScale(s); }, to, duration),
      o);
}

Tween TweenManager::Scale(GameObject& object, float to, double duration) {
  return Scale(object, Vec3{to, to, to}, duration);
}

Tween TweenManager::Rotate(GameObject& object, Vec3 to, double duration, RotateMode mode) {
  CheckDuration(duration);
  GameObject* o = &object;
  auto node = std::make_shared<detail::ValueTweener<Vec3>>(
      *this, GuardFor(object), [o] { return o->LocalEulerAngles(); }, [o](Vec3 e) { o->SetLocalEulerAngles(e); }, to,
      duration);
  // Set before the handle is given out, since Tween offers no setting for the mode.
  node->SetRotateMode(mode);
  return Add(std::move(node), o);
}

Tween TweenManager::Fade(Fadeable& target, float to, double duration) {
  CheckDuration(duration);
  Fadeable* t = &target;
  // The clamp matters with Back eases: a fade from 0 to 1 with OutBack would otherwise set an
  // alpha of about 1.1. The target id is the most derived object, so a kill through another base
  // of the same visual still finds this tween.
  return Add(std::make_shared<detail::ValueTweener<float>>(
                 *this, GuardFor(dynamic_cast<const Component*>(t)), [t] { return t->Alpha(); },
                 [t](float a) { t->SetAlpha(std::clamp(a, 0.0f, 1.0f)); }, to, duration),
             detail::TweenTargetId(t));
}

Tween TweenManager::Fill(Fillable& target, float to, double duration) {
  CheckDuration(duration);
  Fillable* t = &target;
  return Add(std::make_shared<detail::ValueTweener<float>>(
                 *this, GuardFor(dynamic_cast<const Component*>(t)), [t] { return t->FillAmount(); },
                 [t](float a) { t->SetFillAmount(std::clamp(a, 0.0f, 1.0f)); }, to, duration),
             detail::TweenTargetId(t));
}

Tween TweenManager::To(std::function<float()> get, std::function<void(float)> set, float to, double duration) {
  CheckDuration(duration);
  // Refused here, at the call that made the mistake; an empty function would otherwise throw when
  // the tween first used it.
  if (!get || !set) throw std::invalid_argument("To: needs a getter and a setter");
  // There is no guard and no target: what the functions capture must outlive the tween, and
  // KillTarget cannot find it until SetTarget gives it an id.
  return Add(
      std::make_shared<detail::ValueTweener<float>>(*this, nullptr, std::move(get), std::move(set), to, duration),
      nullptr);
}

Tween TweenManager::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, double duration) {
  CheckDuration(duration);
  if (!get || !set) throw std::invalid_argument("To: needs a getter and a setter");
  return Add(std::make_shared<detail::ValueTweener<Vec3>>(*this, nullptr, std::move(get), std::move(set), to, duration),
             nullptr);
}

Tween TweenManager::To(std::function<Color()> get, std::function<void(Color)> set, Color to, double duration) {
  CheckDuration(duration);
  if (!get || !set) throw std::invalid_argument("To: needs a getter and a setter");
  return Add(
      std::make_shared<detail::ValueTweener<Color>>(*this, nullptr, std::move(get), std::move(set), to, duration),
      nullptr);
}

Sequence TweenManager::CreateSequence() {
  auto node = std::make_shared<detail::SequenceNode>(*this);
  mActive.push_back(node);
  return Sequence(node);
}

std::size_t TweenManager::Count() const {
  // Killed and nested nodes can stay in the list until the next sweep, so they are left out of the
  // count here.
  return static_cast<std::size_t>(
      std::count_if(mActive.begin(), mActive.end(), [](const auto& n) { return !n->Killed() && !n->Nested(); }));
}

void TweenManager::Tick() {
  const Clock& clock = mApp.Time();
  // Tweens added during the pass (by callbacks) wait for the next frame. The
  // killed and the adopted stay in place, flagged, until the pass is over.
  const std::size_t count = mActive.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A copy, not a reference: a callback may add a tween and make the vector reallocate, and the
    // copy also keeps the node alive during its own move.
    std::shared_ptr<detail::TweenNode> node = mActive[i];
    // A nested node is moved by its sequence; moving it here as well would advance it twice.
    if (node->Killed() || node->Nested()) continue;
    // Tested before the pause flag, so a paused tween still goes when its target does.
    if (!node->TargetAlive()) {
      node->Retire();
      continue;
    }
    if (node->settings.paused) continue;
    // Any step of time would span infinitely many loops of 0 seconds. The test sits here because
    // loops and sequence contents can still change after creation.
    if (node->Endless() && node->LoopDuration() == 0) {
      LogError("an endless tween or sequence of 0 seconds cannot play; killed");
      node->Retire();
      continue;
    }
    const double delta = node->settings.realTime ? clock.RealDeltaTime() : clock.DeltaTime();
    node->MoveTo(node->Playhead() + delta);
    // Callbacks run by the move may already have killed the node, so it is not retired a second
    // time.
    if (!node->Killed() && node->AtEnd()) node->Retire();
  }
  std::erase_if(mActive, [](const auto& n) { return n->Killed() || n->Nested(); });
}

int TweenManager::KillTarget(const void* target, bool complete) {
  // Tweens without a target store null, so a null request would otherwise match all of them.
  if (!target) return 0;
  // A snapshot: what the kills fire may add and kill tweens.
  std::vector<std::shared_ptr<detail::TweenNode>> hits;
  for (const auto& node : mActive)
    if (!node->Killed() && !node->Nested() && node->settings.target == target) hits.push_back(node);
  // Tweens that callbacks add during these kills are not in the snapshot, so they survive and are
  // not counted. A matching tween inside a sequence is not a hit either; the sequence's own target
  // decides.
  for (auto& node : hits) node->Kill(complete);
  return static_cast<int>(hits.size());
}

}  // namespace engine
