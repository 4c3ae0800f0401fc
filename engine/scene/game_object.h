#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/scene/ref.h"

namespace engine {

class App;
class Scene;

/// A named node of a scene: transform, children and components. Objects are
/// owned by their App; create them with `App::CreateObject` or `CreateChild`
/// and remove them with `App::Destroy` (freed at the end of the frame).
class GameObject {
 public:
  GameObject(App& app, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  App& GetApp() const { return mApp; }
  Scene* GetScene() const;

  const std::string& Name() const { return mName; }
  void SetName(std::string name) { mName = std::move(name); }
  const std::string& Tag() const { return mTag; }
  void SetTag(std::string tag) { mTag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return mTag == tag; }

  bool ActiveSelf() const { return mActive; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);
  bool IsDestroyed() const { return mDestroyed; }
  const std::shared_ptr<const void>& AliveToken() const { return mAlive; }

  // Transform. Rotations are Euler angles in degrees.
  Vec3 LocalPosition() const { return mLocalPosition; }
  void SetLocalPosition(Vec3 p) {
    mLocalPosition = p;
    mLocalMatrixStale = true;
  }
  Vec3 LocalEulerAngles() const { return mLocalEuler; }
  void SetLocalEulerAngles(Vec3 e) {
    mLocalEuler = e;
    mLocalMatrixStale = true;
  }
  Vec3 LocalScale() const { return mLocalScale; }
  void SetLocalScale(Vec3 s) {
    mLocalScale = s;
    mLocalMatrixStale = true;
  }
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  /// World scale, ignoring rotation skew.
  Vec3 LossyScale() const;
  const Mat4& LocalMatrix() const;
  Mat4 LocalToWorld() const;

  // Hierarchy.
  GameObject* Parent() const { return mParent; }
  /// Moves this object under `parent` (nullptr: to the root of its scene).
  /// With `worldPositionStays` the world position is kept.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  const std::vector<GameObject*>& Children() const { return mChildren; }
  GameObject& CreateChild(std::string name);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  /// Direct child by name, or a "a/b/c" path of names through children.
  GameObject* FindChild(std::string_view path) const;
  /// First descendant (depth first) with this name.
  GameObject* FindInDescendants(std::string_view name) const;

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : mComponents)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : mChildren)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (auto& c : mComponents)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    for (auto* child : mChildren) child->GetComponentsInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return mComponents; }

 private:
  friend class App;
  friend class Scene;
  friend class SceneManager;
  void Attach(std::unique_ptr<Component> component);
  void PropagateActive(bool nowActive);

  App& mApp;
  std::string mName;
  std::string mTag = "Untagged";
  bool mActive = true;
  bool mDestroyed = false;
  std::shared_ptr<const void> mAlive = std::make_shared<char>();
  Scene* mScene = nullptr;  ///< owning scene of the root; children ask their root
  GameObject* mParent = nullptr;
  std::vector<GameObject*> mChildren;
  std::vector<std::unique_ptr<Component>> mComponents;
  Vec3 mLocalPosition, mLocalEuler, mLocalScale = Vec3::One();
  // LocalMatrix is asked for up every parent chain many times a frame;
  // every write of the three fields above marks it stale.
  mutable Mat4 mLocalMatrix;
  mutable bool mLocalMatrixStale = true;
  std::size_t mAppIndex = 0;  ///< slot in App's object list
};

}  // namespace engine
