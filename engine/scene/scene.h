#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class App;
class GameObject;

/// A loaded scene: a name and its root objects (in creation order).
class Scene {
 public:
  explicit Scene(std::string name) : mName(std::move(name)) {}
  const std::string& Name() const { return mName; }
  const std::vector<GameObject*>& Roots() const { return mRoots; }
  /// First active object with this name anywhere in the scene.
  GameObject* Find(std::string_view name) const;
  bool IsLoaded() const { return mLoaded; }

 private:
  friend class SceneManager;
  friend class GameObject;
  friend class App;
  void AddRoot(GameObject& object);
  void RemoveRoot(GameObject& object);

  std::string mName;
  std::vector<GameObject*> mRoots;
  bool mLoaded = false;
  bool mUnloading = false;
};

enum class LoadSceneMode { Single, Additive };

/// Scenes are registered by name with a function that builds them in code.
/// Loads and unloads are asynchronous: they run at the start of a later frame
/// and their callbacks come then, never inside the call that asked for them.
class SceneManager {
 public:
  using Builder = std::function<void(App&, Scene&)>;
  static constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";

  explicit SceneManager(App& app);
  ~SceneManager();

  void Register(std::string name, Builder builder);
  bool IsRegistered(std::string_view name) const;

  /// Single mode unloads every other scene (but the persistent one) first.
  /// An unknown name is logged and the callback never comes.
  void LoadSceneAsync(std::string name, LoadSceneMode mode = LoadSceneMode::Additive,
                      std::function<void(Scene&)> onLoaded = {});
  void UnloadSceneAsync(std::string name, std::function<void()> onUnloaded = {});

  Scene* GetScene(std::string_view name) const;
  /// The scene new root objects go into.
  Scene& ActiveScene() const { return *mActive; }
  void SetActiveScene(Scene& scene) { mActive = &scene; }
  Scene& PersistentScene() const { return *mPersistent; }
  /// Loaded scenes in load order; the persistent scene first.
  std::vector<Scene*> LoadedScenes() const;
  /// Moves a root object to the persistent scene, which no load removes.
  void DontDestroyOnLoad(GameObject& object);
  /// First active object with this name in any loaded scene.
  GameObject* Find(std::string_view name) const;
  /// First active object carrying this tag in any loaded scene.
  GameObject* FindWithTag(std::string_view tag) const;

  /// Runs the loads and unloads asked for before this frame (App calls it).
  void ProcessPending();

 private:
  struct Request {
    bool load;
    std::string name;
    LoadSceneMode mode;
    std::function<void(Scene&)> onLoaded;
    std::function<void()> onUnloaded;
  };
  void Unload(Scene& scene);

  App& mApp;
  std::map<std::string, Builder, std::less<>> mBuilders;
  std::vector<std::unique_ptr<Scene>> mScenes;  // [0] is the persistent scene
  Scene* mActive = nullptr;
  Scene* mPersistent = nullptr;
  std::vector<Request> mPending;
};

}  // namespace engine
