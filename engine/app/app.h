#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/app/input.h"
#include "engine/app/random.h"
#include "engine/app/service.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"

struct SDL_Window;

namespace engine {

class Component;
class GameObject;
class RoutineScheduler;

struct AppOptions {
  bool headless = true;          ///< no window, null renderer and audio, virtual time
  int width = 720;               ///< window (or virtual screen) size in pixels
  int height = 1280;
  std::string title = "pegfall";
  std::string dataDir;           ///< empty: the user's data folder for "pegfall"
  std::optional<std::uint64_t> seed;  ///< random seed; empty: a fresh one
  std::string screenshotPath;    ///< write a PNG of frame `screenshotFrames`, then quit
  int screenshotFrames = 0;
};

/// One running game: clock, scenes, objects, routines and services, driven by
/// the frame loop below. Everything runs on the thread that calls Frame/Run.
///
/// A frame: 1 input → 2 fixed steps owed (Physics hooks, FixedUpdate of
/// components, FixedLate hooks) → 3 Update of components, routines, Update
/// hooks → 4 LateUpdate → 5 Tweens hooks → 6 Network hooks → 7 Render hooks
/// → 8 free what was destroyed.
class App {
 public:
  /// Seconds of virtual time per frame in `Advance`.
  static constexpr double kHeadlessFrameDelta = 1.0 / 60.0;

  enum class Phase { Input, Physics, FixedLate, Update, Tweens, Network, Render, kCount };

  explicit App(AppOptions options = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const AppOptions& Options() const { return mOptions; }
  bool Headless() const { return mOptions.headless; }
  SDL_Window* Window() const { return mWindow; }
  /// Window size in pixels (the virtual size when headless).
  Vec2 ScreenSize() const;

  Clock& Time() { return mClock; }
  const Clock& Time() const { return mClock; }
  Input& GetInput() { return mInput; }
  Random& Rng() { return mRandom; }
  SceneManager& Scenes() { return *mScenes; }
  RoutineScheduler& Routines() { return *mRoutines; }

  /// The service of type T, built on first use.
  template <class T>
  T& Get() {
    // Game code asks for services many times a step: compare type_info
    // addresses before hashing the type's name.
    const std::type_info& type = typeid(T);
    for (const KnownService& known : mKnownServices)
      if (known.type == &type) return static_cast<T&>(*known.service);
    auto it = mServices.find(type);
    if (it != mServices.end()) {
      mKnownServices.push_back({&type, it->second});
      return static_cast<T&>(*it->second);
    }
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    mServices.emplace(type, owned.get());
    mKnownServices.push_back({&type, owned.get()});
    mServiceOrder.push_back(std::move(owned));
    return ref;
  }
  template <class T>
  bool Has() const {
    return mServices.count(typeid(T)) != 0;
  }

  /// A hook order after every other hook of its phase (the Render phase's is
  /// the end of the frame).
  static constexpr int kEndOfFrameOrder = 1 << 20;
  /// Runs `fn` at `phase` of every frame; lower `order` first. Returns an id for RemoveHook.
  int AddHook(Phase phase, int order, std::function<void()> fn);
  void RemoveHook(int id);

  /// A new root object in the active scene (or the scene being built).
  GameObject& CreateObject(std::string name);
  /// Marks an object (and its children) or a component for removal at the end of the frame.
  void Destroy(GameObject& object);
  void Destroy(Component& component);

  /// Where the application stands on the device: sent to the background and
  /// back (a phone's SDL_APP_WILLENTERBACKGROUND / SDL_APP_DIDENTERFOREGROUND,
  /// a desktop window minimised and restored), and quitting (the window closed,
  /// SDL_APP_TERMINATING, or Quit()).
  enum class Lifecycle { Background, Foreground, Quitting };
  /// Runs `fn` on the frame thread at each change: Background and Foreground
  /// alternate (a repeat of the current one is not passed on), Quitting comes
  /// once. Returns an id for RemoveLifecycleHandler.
  int AddLifecycleHandler(std::function<void(Lifecycle)> fn);
  void RemoveLifecycleHandler(int id);
  /// Passes a change on as the window does; headless runs report their own.
  void ReportLifecycle(Lifecycle change);
  bool InBackground() const { return mInBackground; }

  /// Runs one frame that took `realDelta` seconds.
  void Frame(double realDelta);
  /// Runs frames of kHeadlessFrameDelta until `seconds` have passed (virtual time).
  void Advance(double seconds);
  void AdvanceFrames(int frames);
  /// The real loop: polls the window, paces frames, returns the exit code on quit.
  int Run();
  void Quit(int exitCode = 0);
  bool QuitRequested() const { return mQuit; }

  /// Every component in creation order (null where one was freed).
  const std::vector<Component*>& AllComponents() const { return mComponents; }

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;
  /// Lists of started components whose FixedUpdate, Update or LateUpdate
  /// may do something, in registration order (a component leaves one once
  /// its empty base version has run).
  enum Tick { kFixedTick, kUpdateTick, kLateTick, kTickCount };
  struct KnownService {
    const std::type_info* type;
    Service* service;
  };
  struct Hook {
    int id;
    int order;
    std::function<void()> fn;
  };

  struct LifecycleHandler {
    int id;
    std::function<void(Lifecycle)> fn;
  };

  void RegisterComponent(Component& c);
  void RunHooks(Phase phase);
  void RunStartPass();
  void PollWindowEvents();
  void FreeDestroyed();
  void FreeObject(GameObject& object);
  void MarkDestroyed(GameObject& object);
  void Awaken(Component& c);
  void Enable(Component& c);
  void Disable(Component& c);
  void OnObjectActivated(GameObject& object);
  void OnObjectDeactivated(GameObject& object);
  bool Started(const Component& c) const;
  void Track(Component& c);
  void Untrack(Component& c);
  void RunTick(Tick tick);

  AppOptions mOptions;
  SDL_Window* mWindow = nullptr;
  Clock mClock;
  Input mInput;
  Random mRandom;
  std::unique_ptr<SceneManager> mScenes;
  std::unique_ptr<RoutineScheduler> mRoutines;
  std::unordered_map<std::type_index, Service*> mServices;
  std::vector<KnownService> mKnownServices;  ///< services already found, by type_info address
  std::vector<std::unique_ptr<Service>> mServiceOrder;
  std::vector<Hook> mHooks[static_cast<int>(Phase::kCount)];
  int mNextHookId = 1;

  std::vector<std::unique_ptr<GameObject>> mObjects;
  std::vector<Component*> mComponents;
  std::vector<Component*> mTicking[kTickCount];  ///< null where one was freed mid-frame
  std::vector<Component*> mUnstarted;  ///< in registration order; null where one was freed
  bool mTickHoles[kTickCount] = {};
  bool mClosing = false;  ///< the destructor is freeing everything
  std::vector<GameObject*> mDestroyedObjects;
  std::vector<Component*> mDestroyedComponents;
  Scene* mBuildTarget = nullptr;  ///< the scene whose builder is running
  bool mQuit = false;
  int mExitCode = 0;
  std::vector<LifecycleHandler> mLifecycleHandlers;
  bool mInBackground = false, mQuitReported = false;
};

}  // namespace engine
