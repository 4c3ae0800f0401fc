/*
 * Finds objects by name or tag and carries out scene loads and unloads. Requests only queue up in
 * mPending; ProcessPending takes them in order, runs the registered builder with the app's build
 * target set to the new scene, then calls back. mScenes owns the scenes, while each scene lists
 * only its root objects, which Unload frees through the App.
 */
#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/app/log.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {
// Searches depth first: an object comes before its children, and a root's whole tree before the
// next root. A destroyed or inactive object hides everything below it.
GameObject* FindIn(const std::vector<GameObject*>& objects, std::string_view name, bool byTag) {
  for (auto* o : objects) {
    if (o->IsDestroyed() || !o->ActiveSelf()) continue;
    if ((byTag ? o->Tag() : o->Name()) == name) return o;
    if (auto* found = FindIn(o->Children(), name, byTag)) return found;
  }
  return nullptr;
}
}  // namespace

GameObject* Scene::Find(std::string_view name) const { return FindIn(mRoots, name, false); }

void Scene::AddRoot(GameObject& object) { mRoots.push_back(&object); }

void Scene::RemoveRoot(GameObject& object) { std::erase(mRoots, &object); }

SceneManager::SceneManager(App& app) : mApp(app) {
  mScenes.push_back(std::make_unique<Scene>(kPersistentSceneName));
  mPersistent = mScenes.back().get();
  mPersistent->mLoaded = true;
  // Objects made before any scene load land here, as in an empty first scene.
  mScenes.push_back(std::make_unique<Scene>("Untitled"));
  mActive = mScenes.back().get();
  mActive->mLoaded = true;
}

SceneManager::~SceneManager() = default;

// Registering a name again replaces its builder.
void SceneManager::Register(std::string name, Builder builder) { mBuilders[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) const { return mBuilders.find(name) != mBuilders.end(); }

void SceneManager::LoadSceneAsync(std::string name, LoadSceneMode mode, std::function<void(Scene&)> onLoaded) {
  // The name is looked up only when the request runs, so its builder may be registered after this
  // call.
  mPending.push_back({true, std::move(name), mode, std::move(onLoaded), {}});
}

void SceneManager::UnloadSceneAsync(std::string name, std::function<void()> onUnloaded) {
  mPending.push_back({false, std::move(name), LoadSceneMode::Additive, {}, std::move(onUnloaded)});
}

// Scenes can share a name after additive loads; the one loaded first wins.
Scene* SceneManager::GetScene(std::string_view name) const {
  for (auto& s : mScenes)
    if (s->mLoaded && s->mName == name) return s.get();
  return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : mScenes)
    if (s->mLoaded) out.push_back(s.get());
  return out;
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->Parent()) root = root->Parent();
  if (root != &object) LogWarning("DontDestroyOnLoad keeps the whole hierarchy of '" + root->Name() + "'");
  if (root->mScene == mPersistent) return;
  // Unload frees whatever is in a scene's root list, so the object must leave the old list to
  // survive.
  if (root->mScene) root->mScene->RemoveRoot(*root);
  mPersistent->AddRoot(*root);
  root->mScene = mPersistent;
}

GameObject* SceneManager::Find(std::string_view name) const {
  for (auto& s : mScenes)
    if (s->mLoaded)
      if (auto* o = s->Find(name)) return o;
  return nullptr;
}

GameObject* SceneManager::FindWithTag(std::string_view tag) const {
  for (auto& s : mScenes)
    if (s->mLoaded)
      if (auto* o = FindIn(s->mRoots, tag, true)) return o;
  return nullptr;
}

void SceneManager::Unload(Scene& scene) {
  scene.mUnloading = true;
  // Free now: the scene's objects get OnDisable and OnDestroy before the callback.
  std::vector<GameObject*> roots = scene.mRoots;
  for (auto* root : roots) mApp.FreeObject(*root);
  scene.mLoaded = false;
  auto it = std::find_if(mScenes.begin(), mScenes.end(), [&](auto& s) { return s.get() == &scene; });
  // Compared before the erase, which destroys the scene and leaves the reference dangling.
  bool wasActive = mActive == &scene;
  mScenes.erase(it);
  // The persistent scene is never unloaded, so there is a last one to fall back on.
  if (wasActive) mActive = mScenes.back().get();
}

void SceneManager::ProcessPending() {
  std::vector<Request> requests;
  // Requests made by builders or callbacks go into the emptied mPending and wait for the next
  // call.
  requests.swap(mPending);
  for (auto& r : requests) {
    if (!r.load) {
      Scene* scene = GetScene(r.name);
      if (!scene || scene == mPersistent) {
        LogWarning("cannot unload scene '" + r.name + "': it is not loaded");
        continue;
      }
      Unload(*scene);
      if (r.onUnloaded) r.onUnloaded();
      continue;
    }
    // Checked before anything is unloaded, so an unknown name in Single mode leaves the current
    // scenes standing.
    auto builder = mBuilders.find(r.name);
    if (builder == mBuilders.end()) {
      LogError("cannot load scene '" + r.name + "': no scene of that name is registered");
      continue;
    }
    if (r.mode == LoadSceneMode::Single) {
      // Collected first, because Unload erases from mScenes.
      std::vector<Scene*> others;
      for (auto& s : mScenes)
        if (s.get() != mPersistent && s->mLoaded) others.push_back(s.get());
      for (auto* s : others) Unload(*s);
    }
    mScenes.push_back(std::make_unique<Scene>(r.name));
    Scene& scene = *mScenes.back();
    Scene* previousTarget = mApp.mBuildTarget;
    mApp.mBuildTarget = &scene;
    builder->second(mApp, scene);
    mApp.mBuildTarget = previousTarget;
    scene.mLoaded = true;
    // An additive load leaves the active scene alone unless that is the persistent one: after a
    // Single load of A, adding B keeps A active.
    if (r.mode == LoadSceneMode::Single || mActive == mPersistent) mActive = &scene;
    if (r.onLoaded) r.onLoaded(scene);
  }
}

}  // namespace engine
