/*
 * Runs the frame loop and owns what it works on: objects with their components, services, hooks
 * and the window. Run feeds Frame measured time, while Advance and AdvanceFrames feed it a fixed
 * delta. A component passes from RegisterComponent through Awaken and Enable to the start pass,
 * which enters it in the tick lists. Destroy only marks and queues; FreeDestroyed does the freeing
 * at the end of the frame, so pointers held by ticks, hooks and routines stay valid until then.
 */
#include "engine/app/app.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/app/log.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {
// One draw gives an unsigned int, 32 bits on common platforms, so a second draw shifted up fills
// the high half of the seed.
std::uint64_t FreshSeed() { return std::random_device{}() ^ (std::uint64_t{std::random_device{}()} << 32); }
}  // namespace

App::App(AppOptions options)
    : mOptions(std::move(options)),
      mRandom(mOptions.seed.value_or(FreshSeed())),
      mScenes(std::make_unique<SceneManager>(*this)),
      mRoutines(std::make_unique<RoutineScheduler>(mClock)) {
  if (!mOptions.headless) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    mWindow = SDL_CreateWindow(mOptions.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, mOptions.width,
                               mOptions.height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!mWindow) {
      // The message is copied before the shutdown call can change it. The destructor does not run
      // when a constructor throws, so the video system has to be closed here.
      std::string error = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      throw std::runtime_error("cannot open the window: " + error);
    }
    SDL_StartTextInput();
  }
}

App::~App() {
  // Scene objects first (their OnDestroy may still use services), then the
  // services newest first, then the window. No pass runs any more, so the
  // pass lists need no upkeep while objects go.
  mClosing = true;
  std::vector<Scene*> scenes = mScenes->LoadedScenes();
  for (auto it = scenes.rbegin(); it != scenes.rend(); ++it) {
    // A copy, because FreeObject takes each root out of the scene's own list.
    std::vector<GameObject*> roots = (*it)->Roots();
    for (auto* root : roots) FreeObject(*root);
  }
  mObjects.clear();
  // Must come after the objects are freed, since FreeObject still stops each component's routines
  // through it.
  mRoutines.reset();
  while (!mServiceOrder.empty()) {
    Service* s = mServiceOrder.back().get();
    // Both lookup tables drop their pointer before pop_back destroys the service, so neither
    // dangles while its destructor runs and older services can still be found.
    std::erase_if(mKnownServices, [s](const KnownService& known) { return known.service == s; });
    for (auto it = mServices.begin(); it != mServices.end(); ++it)
      if (it->second == s) {
        mServices.erase(it);
        break;
      }
    mServiceOrder.pop_back();
  }
  if (mWindow) {
    SDL_DestroyWindow(mWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
}

// Without a window the configured size stands in. With one, the size is in window coordinates, the
// same units as SDL's mouse positions, and not in pixels on a high-DPI screen.
Vec2 App::ScreenSize() const {
  if (!mWindow) return {static_cast<float>(mOptions.width), static_cast<float>(mOptions.height)};
  int w = 0, h = 0;
  SDL_GetWindowSize(mWindow, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// Keeps the list sorted by order, with equal orders in the sequence they were added: adding 10 to
// 0, 10, 20 puts it after the existing 10. Ids come from the counter shared with lifecycle
// handlers, so an id never names one of each.
int App::AddHook(Phase phase, int order, std::function<void()> fn) {
  auto& list = mHooks[static_cast<int>(phase)];
  int id = mNextHookId++;
  Hook hook{id, order, std::move(fn)};
  auto at = std::upper_bound(list.begin(), list.end(), order, [](int o, const Hook& h) { return o < h.order; });
  list.insert(at, std::move(hook));
  return id;
}

void App::RemoveHook(int id) {
  for (auto& list : mHooks) std::erase_if(list, [id](const Hook& h) { return h.id == id; });
}

// Because the pass works on copies, a hook removed during it still runs this time, and one added
// during it waits for the next pass.
void App::RunHooks(Phase phase) {
  auto& list = mHooks[static_cast<int>(phase)];
  // Copy the functions: a hook may add or remove hooks.
  std::vector<std::function<void()>> fns;
  fns.reserve(list.size());
  for (auto& h : list) fns.push_back(h.fn);
  for (auto& fn : fns) fn();
}

GameObject& App::CreateObject(std::string name) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& o = *owned;
  // The object's slot in mObjects, kept current so that FreeObject can remove it without a search.
  o.mAppIndex = mObjects.size();
  mObjects.push_back(std::move(owned));
  Scene* scene = mBuildTarget ? mBuildTarget : &mScenes->ActiveScene();
  scene->AddRoot(o);
  o.mScene = scene;
  return o;
}

// The registry index doubles as the sort key of the tick lists, so components tick in the order
// they were registered.
void App::RegisterComponent(Component& c) {
  c.mRegistryIndex = mComponents.size();
  mComponents.push_back(&c);
  mUnstarted.push_back(&c);
}

void App::Awaken(Component& c) {
  if (c.mAwoken || c.mDestroyed) return;
  c.mAwoken = true;
  c.Awake();
}

// OnEnable needs both the component's own flag and an active hierarchy. mEnabledCalled pairs it
// with OnDisable, so neither runs twice in a row.
void App::Enable(Component& c) {
  if (c.mEnabledCalled || !c.mEnabled || c.mDestroyed || !c.mObject->ActiveInHierarchy()) return;
  c.mEnabledCalled = true;
  c.OnEnable();
}

void App::Disable(Component& c) {
  if (!c.mEnabledCalled) return;
  c.mEnabledCalled = false;
  c.OnDisable();
}

void App::OnObjectActivated(GameObject& object) {
  // Walked by index with the size read anew, since Awake or OnEnable may add components to this
  // object and move the array.
  for (std::size_t i = 0; i < object.mComponents.size(); ++i) {
    Component& c = *object.mComponents[i];
    Awaken(c);
    Enable(c);
  }
}

void App::OnObjectDeactivated(GameObject& object) {
  for (std::size_t i = 0; i < object.mComponents.size(); ++i) {
    Component& c = *object.mComponents[i];
    Disable(c);
    // The routines are stopped, not paused; activating the object again does not bring them back.
    mRoutines->StopAllOwnedBy(&c);
  }
}

// Marks the whole subtree at once, so a later Destroy on a descendant returns early and only the
// top object is queued.
void App::MarkDestroyed(GameObject& object) {
  object.mDestroyed = true;
  for (auto& c : object.mComponents) c->mDestroyed = true;
  for (auto* child : object.mChildren) MarkDestroyed(*child);
}

void App::Destroy(GameObject& object) {
  if (object.mDestroyed) return;
  MarkDestroyed(object);
  mDestroyedObjects.push_back(&object);
}

void App::Destroy(Component& component) {
  if (component.mDestroyed) return;
  component.mDestroyed = true;
  mDestroyedComponents.push_back(&component);
}

void App::FreeObject(GameObject& object) {
  // Callbacks first, over the whole subtree, while every object still exists.
  std::vector<GameObject*> subtree{&object};
  // The list grows while it is walked, hence the index. Parents end up before their children, so
  // the reverse walk at the end frees children first.
  for (std::size_t i = 0; i < subtree.size(); ++i)
    for (auto* child : subtree[i]->mChildren) subtree.push_back(child);
  // A full pass of its own: every component in the subtree gets its OnDisable before the first
  // OnDestroy runs.
  for (auto* o : subtree) {
    o->mDestroyed = true;
    for (auto& c : o->mComponents) {
      c->mDestroyed = true;
      Disable(*c);
    }
  }
  for (auto* o : subtree)
    for (auto& c : o->mComponents) {
      mRoutines->StopAllOwnedBy(c.get());
      if (c->mAwoken) c->OnDestroy();
      // Left as a hole, because erasing the entry would shift the registry index of every later
      // component.
      mComponents[c->mRegistryIndex] = nullptr;
      Untrack(*c);
    }
  if (object.mParent)
    std::erase(object.mParent->mChildren, &object);
  else if (object.mScene)
    object.mScene->RemoveRoot(object);
  // Free children before parents so no object outlives the list that holds it.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    // Swaps the object with the last one and corrects that one's index. If it is the last already,
    // the swap changes nothing and pop_back removes it.
    std::size_t index = (*it)->mAppIndex;
    std::swap(mObjects[index], mObjects.back());
    mObjects[index]->mAppIndex = index;
    mObjects.pop_back();
  }
}

void App::FreeDestroyed() {
  // OnDestroy may destroy more; run until nothing is left.
  while (!mDestroyedComponents.empty() || !mDestroyedObjects.empty()) {
    std::vector<Component*> components;
    // Swapped out so that a Destroy called from OnDestroy fills a fresh queue, which the next turn
    // of the outer loop handles.
    components.swap(mDestroyedComponents);
    for (Component* c : components) {
      GameObject& owner = *c->mObject;
      if (owner.mDestroyed) continue;  // goes with its object below
      Disable(*c);
      mRoutines->StopAllOwnedBy(c);
      if (c->mAwoken) c->OnDestroy();
      mComponents[c->mRegistryIndex] = nullptr;
      Untrack(*c);
      // Erasing the owning pointer frees the component, so it comes after every step that still
      // uses `c`.
      std::erase_if(owner.mComponents, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    // Freeing one queued object can take another with it, such as one attached to it after it was
    // marked. The Ref then yields null and the entry is skipped.
    std::vector<Ref<GameObject>> objects;
    for (auto* o : mDestroyedObjects) objects.push_back(MakeRef(o));
    mDestroyedObjects.clear();
    for (auto& ref : objects)
      if (GameObject* o = ref.Get()) FreeObject(*o);
  }
  // Compact the component list once it is mostly holes.
  std::size_t holes = std::count(mComponents.begin(), mComponents.end(), nullptr);
  // 65 holes among 129 entries trigger this, 65 among 130 do not. Erasing keeps the relative
  // order, so the tick lists stay sorted under the new indices.
  if (holes > 64 && holes * 2 > mComponents.size()) {
    std::erase(mComponents, nullptr);
    for (std::size_t i = 0; i < mComponents.size(); ++i) mComponents[i]->mRegistryIndex = i;
  }
}

bool App::Started(const Component& c) const { return c.mStarted && c.mEnabledCalled && !c.mDestroyed; }

void App::Track(Component& c) {
  for (int t = 0; t < kTickCount; ++t) {
    if (c.mIdle & (1u << t)) continue;
    auto& list = mTicking[t];
    // The binary search below reads the index of the entries it probes, so nulled ones must be
    // gone first.
    if (mTickHoles[t]) {
      std::erase(list, nullptr);
      mTickHoles[t] = false;
    }
    // Usually the newest component, so the end.
    auto at = std::upper_bound(list.begin(), list.end(), c.mRegistryIndex,
                               [](std::size_t index, const Component* x) { return index < x->mRegistryIndex; });
    list.insert(at, &c);
  }
}

void App::Untrack(Component& c) {
  if (mClosing) return;
  // A component that has not started is only in mUnstarted. Its entry is nulled and not erased,
  // because RunStartPass may be walking that list.
  if (!c.mStarted) {
    if (auto it = std::find(mUnstarted.begin(), mUnstarted.end(), &c); it != mUnstarted.end()) *it = nullptr;
    return;
  }
  for (int t = 0; t < kTickCount; ++t) {
    auto& list = mTicking[t];
    // Nulled, not erased: a tick pass may be walking this list.
    if (auto it = std::find(list.begin(), list.end(), &c); it != list.end()) {
      *it = nullptr;
      mTickHoles[t] = true;
    }
  }
}

void App::RunTick(Tick tick) {
  auto& list = mTicking[tick];
  const auto bit = static_cast<std::uint8_t>(1u << tick);
  bool idle = false;
  // Components started meanwhile are not in the list; none is started during a pass.
  for (std::size_t i = 0, n = list.size(); i < n; ++i) {
    Component* c = list[i];
    if (!c || !Started(*c)) continue;
    switch (tick) {
      case kFixedTick: c->FixedUpdate(); break;
      case kUpdateTick: c->Update(); break;
      case kLateTick: c->LateUpdate(); break;
      case kTickCount: break;
    }
    // Reading `c` after its tick is fine even if it destroyed itself, since freeing waits for the
    // end of the frame. A component whose idle bit is set leaves this list after the pass.
    idle |= (c->mIdle & bit) != 0;
  }
  if (idle || mTickHoles[tick]) {
    std::erase_if(list, [bit](const Component* c) { return !c || (c->mIdle & bit); });
    mTickHoles[tick] = false;
  }
}

void App::RunStartPass() {
  // Components registered by a Start are appended, and started in this pass.
  bool started = false;
  // Walked by index because Start may append. Components that are not enabled yet are passed over
  // and stay listed for a later pass.
  for (std::size_t i = 0; i < mUnstarted.size(); ++i) {
    Component* c = mUnstarted[i];
    if (!c || c->mStarted || !c->mEnabledCalled || c->mDestroyed) continue;
    // Set before Track and Start: Untrack goes by this flag to decide which lists to clear.
    c->mStarted = true;
    started = true;
    Track(*c);
    c->Start();
  }
  if (started) std::erase_if(mUnstarted, [](const Component* c) { return !c || c->mStarted; });
}

void App::PollWindowEvents() {
  if (!mWindow) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
      // Passes on the exit code already stored, so closing the window does not overwrite one set
      // earlier.
      case SDL_APP_TERMINATING: Quit(mExitCode); break;
      case SDL_APP_WILLENTERBACKGROUND: ReportLifecycle(Lifecycle::Background); break;
      case SDL_APP_DIDENTERFOREGROUND: ReportLifecycle(Lifecycle::Foreground); break;
      case SDL_WINDOWEVENT:
        // On some platforms minimising may also raise the background event; ReportLifecycle drops
        // the repeat.
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) ReportLifecycle(Lifecycle::Background);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) ReportLifecycle(Lifecycle::Foreground);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
          mInput.Inject({InputEvent::Type::PointerDown, {float(e.button.x), float(e.button.y)}, 0, 0, {}});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          mInput.Inject({InputEvent::Type::PointerUp, {float(e.button.x), float(e.button.y)}, 0, 0, {}});
        break;
      case SDL_MOUSEMOTION:
        mInput.Inject({InputEvent::Type::PointerMove, {float(e.motion.x), float(e.motion.y)}, 0, 0, {}});
        break;
      case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        // The pointer position is asked for separately, as the wheel event supplies only the
        // scroll amount here.
        SDL_GetMouseState(&x, &y);
        mInput.Inject({InputEvent::Type::Wheel, {float(x), float(y)}, float(e.wheel.y), 0, {}});
        break;
      }
      case SDL_KEYDOWN: mInput.Inject({InputEvent::Type::KeyDown, {}, 0, e.key.keysym.sym, {}}); break;
      case SDL_KEYUP: mInput.Inject({InputEvent::Type::KeyUp, {}, 0, e.key.keysym.sym, {}}); break;
      case SDL_TEXTINPUT: mInput.Inject({InputEvent::Type::TextInput, {}, 0, 0, e.text.text}); break;
      default: break;
    }
  }
}

// The order is fixed: pending scenes, input, physics steps, Update, routines, LateUpdate, then
// tweens, network and render. `steps` may be 0 or more, so FixedUpdate can be skipped in one frame
// and run several times in another.
void App::Frame(double realDelta) {
  int steps = mClock.BeginFrame(realDelta);
  mScenes->ProcessPending();

  PollWindowEvents();
  mInput.BeginFrame();
  RunHooks(Phase::Input);

  RunStartPass();
  for (int s = 0; s < steps; ++s) {
    RunHooks(Phase::Physics);
    RunTick(kFixedTick);
    RunHooks(Phase::FixedLate);
    mClock.FinishFixedStep();
  }

  // A second pass, so that components created during the fixed steps get their Start before this
  // frame's Update.
  RunStartPass();
  RunTick(kUpdateTick);
  mRoutines->Tick();
  RunHooks(Phase::Update);

  RunTick(kLateTick);

  RunHooks(Phase::Tweens);
  RunHooks(Phase::Network);
  RunHooks(Phase::Render);
  // Last, so that the render hooks can still reach objects destroyed earlier in the frame.
  FreeDestroyed();
}

void App::Advance(double seconds) {
  // Whole frames only, rounded so Advance(1.0) is exactly 60 frames.
  long frames = static_cast<long>(seconds / kHeadlessFrameDelta + 0.5);
  for (long i = 0; i < frames && !mQuit; ++i) Frame(kHeadlessFrameDelta);
}

void App::AdvanceFrames(int frames) {
  for (int i = 0; i < frames && !mQuit; ++i) Frame(kHeadlessFrameDelta);
}

// Only sets the flag and reports: the current frame still runs to its end, and the loops stop
// before the next one.
void App::Quit(int exitCode) {
  mQuit = true;
  mExitCode = exitCode;
  ReportLifecycle(Lifecycle::Quitting);
}

int App::AddLifecycleHandler(std::function<void(Lifecycle)> fn) {
  const int id = mNextHookId++;
  mLifecycleHandlers.push_back({id, std::move(fn)});
  return id;
}

void App::RemoveLifecycleHandler(int id) {
  std::erase_if(mLifecycleHandlers, [id](const LifecycleHandler& h) { return h.id == id; });
}

// Reports changes only: a second Background in a row is dropped, and Quitting goes out once
// whatever the background state. A handler added during the calls does not hear of this change,
// because the ids were gathered before.
void App::ReportLifecycle(Lifecycle change) {
  if (change == Lifecycle::Quitting) {
    if (mQuitReported) return;
    mQuitReported = true;
  } else {
    const bool background = change == Lifecycle::Background;
    if (background == mInBackground) return;
    mInBackground = background;
  }
  // A handler may remove itself or others: look each up again before calling it.
  std::vector<int> ids;
  for (const LifecycleHandler& h : mLifecycleHandlers) ids.push_back(h.id);
  for (int id : ids) {
    auto it = std::find_if(mLifecycleHandlers.begin(), mLifecycleHandlers.end(),
                           [id](const LifecycleHandler& h) { return h.id == id; });
    if (it == mLifecycleHandlers.end()) continue;
    std::function<void(Lifecycle)> fn = it->fn;  // the call may reshape the list
    fn(change);
  }
}

int App::Run() {
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  const auto frameBudget = std::chrono::duration<double>(kHeadlessFrameDelta);
  while (!mQuit) {
    auto now = clock::now();
    // Measured from frame start to frame start, so the time slept below is part of the next delta.
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    Frame(dt);
    // The renderer may wait for vsync; pace anyway so a headless or
    // vsync-less run does not spin a core.
    auto next = now + std::chrono::duration_cast<clock::duration>(frameBudget);
    // A frame that overran its budget is followed at once by the next, with no extra frames to
    // catch up.
    if (clock::now() < next) std::this_thread::sleep_until(next);
  }
  return mExitCode;
}

}  // namespace engine
