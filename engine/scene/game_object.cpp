/*
 * Implements the scene tree: activity, transforms, sibling order and lookup by name. Activity and
 * world transforms are not stored but worked out by walking up the parents, with only the local
 * matrix cached. Changes of effective activity go to the App through PropagateActive, whether they
 * come from SetActive or from a new parent.
 */
#include "engine/scene/game_object.h"

#include <algorithm>

#include "engine/app/app.h"

namespace engine {

GameObject::GameObject(App& app, std::string name) : mApp(app), mName(std::move(name)) {}

GameObject::~GameObject() = default;

Scene* GameObject::GetScene() const {
  // Only a root holds its scene, so moving a subtree needs no update in its descendants.
  const GameObject* root = this;
  while (root->mParent) root = root->mParent;
  return root->mScene;
}

bool GameObject::ActiveInHierarchy() const {
  for (const GameObject* o = this; o; o = o->mParent)
    if (!o->mActive) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active == mActive) return;
  bool was = ActiveInHierarchy();
  mActive = active;
  bool now = ActiveInHierarchy();
  // Under an inactive parent the effective state stays false either way, so nothing is reported.
  if (was != now) PropagateActive(now);
}

void GameObject::PropagateActive(bool nowActive) {
  if (mDestroyed) return;
  if (nowActive)
    mApp.OnObjectActivated(*this);
  else
    mApp.OnObjectDeactivated(*this);
  // Index loops: handlers may add children or components.
  for (std::size_t i = 0; i < mChildren.size(); ++i)
    if (mChildren[i]->mActive) mChildren[i]->PropagateActive(nowActive);
}

const Mat4& GameObject::LocalMatrix() const {
  if (mLocalMatrixStale) {
    mLocalMatrix = Mat4::TRS(mLocalPosition, mLocalEuler, mLocalScale);
    mLocalMatrixStale = false;
  }
  return mLocalMatrix;
}

Mat4 GameObject::LocalToWorld() const {
  Mat4 m = LocalMatrix();
  // Each parent is multiplied on the left, so a point passes through the innermost transform
  // first.
  for (const GameObject* p = mParent; p; p = p->mParent) m = p->LocalMatrix() * m;
  return m;
}

Vec3 GameObject::Position() const {
  // The object's own rotation and scale don't move its origin, so the parent's matrix is enough.
  return mParent ? mParent->LocalToWorld().TransformPoint(mLocalPosition) : mLocalPosition;
}

void GameObject::SetPosition(Vec3 world) {
  SetLocalPosition(mParent ? mParent->LocalToWorld().Inverse().TransformPoint(world) : world);
}

Vec3 GameObject::LossyScale() const {
  Vec3 s = mLocalScale;
  for (const GameObject* p = mParent; p; p = p->mParent)
    s = {s.x * p->mLocalScale.x, s.y * p->mLocalScale.y, s.z * p->mLocalScale.z};
  return s;
}

// Adds the angles of the chain axis by axis instead of composing rotations; SetParent subtracts
// the new parent's sum in the same way.
static Vec3 WorldEuler(const GameObject& o) {
  Vec3 e = o.LocalEulerAngles();
  for (const GameObject* p = o.Parent(); p; p = p->Parent()) e = e + p->LocalEulerAngles();
  return e;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == mParent) return;
  for (GameObject* p = parent; p; p = p->mParent)
    if (p == this) return;  // a cycle would orphan the subtree
  bool wasActive = ActiveInHierarchy();
  // World values and the scene must be read before unlinking, as they all depend on the old parent
  // chain.
  Vec3 worldPos = Position(), worldScale = LossyScale(), worldEuler = WorldEuler(*this);
  Scene* scene = GetScene();

  if (mParent)
    std::erase(mParent->mChildren, this);
  else if (mScene)
    mScene->RemoveRoot(*this);
  mParent = parent;
  mScene = nullptr;
  if (parent) {
    parent->mChildren.push_back(this);
  } else if (scene) {
    scene->AddRoot(*this);
    mScene = scene;
  }

  if (worldPositionStays) {
    Vec3 parentScale = parent ? parent->LossyScale() : Vec3::One();
    Vec3 parentEuler = parent ? WorldEuler(*parent) : Vec3{};
    // World scale 2 under a parent scale of 4 gives a local scale of 0.5. For a parent scale of 0
    // the world value is kept instead of dividing.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    SetLocalScale({div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                   div(worldScale.z, parentScale.z)});
    SetLocalEulerAngles(worldEuler - parentEuler);
    SetPosition(worldPos);
  }
  bool nowActive = ActiveInHierarchy();
  // Reported last, so handlers see the new parent and the final transform.
  if (wasActive != nowActive) PropagateActive(nowActive);
}

GameObject& GameObject::CreateChild(std::string name) {
  GameObject& child = mApp.CreateObject(std::move(name));
  child.SetParent(this, false);
  return child;
}

int GameObject::SiblingIndex() const {
  if (!mParent && !mScene) return 0;
  const auto& list = mParent ? mParent->mChildren : mScene->mRoots;
  auto it = std::find(list.begin(), list.end(), this);
  return static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
  if (!mParent && !mScene) return;
  auto& list = mParent ? mParent->mChildren : mScene->mRoots;
  std::erase(list, this);
  // Clamped after the removal: with three siblings the list now holds two, so index 5 becomes 2,
  // the last place.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

// Relies on the clamp in SetSiblingIndex to turn the huge index into the end of the list.
void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto* c : at->mChildren)
      if (!c->mDestroyed && c->mName == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    // For "a/b" the first round matches "a" and leaves "b"; the second finds no slash and empties
    // the path, ending the loop.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path never leaves this object and yields null.
  return at == this ? nullptr : const_cast<GameObject*>(at);
}

GameObject* GameObject::FindInDescendants(std::string_view name) const {
  for (auto* c : mChildren) {
    // A destroyed child hides its whole subtree from the search.
    if (c->mDestroyed) continue;
    if (c->mName == name) return c;
    if (auto* found = c->FindInDescendants(name)) return found;
  }
  return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.mObject = this;
  mComponents.push_back(std::move(component));
  // Registered even while inactive; Awaken and Enable run here only if the object is active.
  mApp.RegisterComponent(c);
  if (ActiveInHierarchy() && !mDestroyed) {
    mApp.Awaken(c);
    mApp.Enable(c);
  }
}

}  // namespace engine
