/*
 * Draws one frame each time the App reaches its render phase: the world sorted by order and depth,
 * then the layers over it, then a screenshot if one is due, then the present. Drawables are held
 * as raw pointers, and each stores its own slot, so one can leave without a search; the gap closes
 * at the next world draw.
 */
#include "engine/render/render_service.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/app/log.h"
#include "engine/render/camera_view.h"
#include "engine/render/null_renderer.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/world_drawable.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {
// An App without a window gets the null backend even when it isn't headless.
std::unique_ptr<Renderer> MakeBackend(App& app) {
  if (app.Headless() || !app.Window()) return std::make_unique<NullRenderer>(app.ScreenSize());
  return std::make_unique<SdlRenderer>(app.Window());
}
}  // namespace

RenderService::RenderService(App& app) : mApp(app), mBackend(MakeBackend(app)) {
  mHook = mApp.AddHook(App::Phase::Render, 0, [this] { RenderFrame(); });
}

// The hook captures this object, so it must not outlive it.
RenderService::~RenderService() { mApp.RemoveHook(mHook); }

Vec3 RenderService::WorldToScreen(Vec3 world) const {
  return CameraView(mCamera, mBackend->OutputSize()).WorldToScreen(world);
}

Vec3 RenderService::ScreenToWorld(Vec2 screen, float planeZ) const {
  return CameraView(mCamera, mBackend->OutputSize()).ScreenToWorld(screen, planeZ);
}

int RenderService::AddLayer(int order, std::function<void(Renderer&)> draw) {
  int id = mNextLayerId++;
  // The upper bound puts a layer after those of equal order: with 0, 5, 5 present, a new 5 goes
  // last and a 3 goes right after the 0.
  auto at = std::upper_bound(mLayers.begin(), mLayers.end(), order,
                             [](int o, const Layer& layer) { return o < layer.order; });
  mLayers.insert(at, Layer{id, order, std::move(draw)});
  return id;
}

void RenderService::RemoveLayer(int id) {
  std::erase_if(mLayers, [id](const Layer& layer) { return layer.id == id; });
}

void RenderService::Register(WorldDrawable& drawable) {
  drawable.mRenderSlot = mDrawables.size();
  mDrawables.push_back(&drawable);
}

void RenderService::Unregister(WorldDrawable& drawable) {
  // After the first call the slot is the largest size_t, so a second call stops here.
  if (drawable.mRenderSlot >= mDrawables.size() || mDrawables[drawable.mRenderSlot] != &drawable) return;
  // Nulled rather than erased, since erasing would shift the later drawables away from their
  // stored slots.
  mDrawables[drawable.mRenderSlot] = nullptr;
  drawable.mRenderSlot = static_cast<std::size_t>(-1);
  mDrawableGaps = true;
}

void RenderService::CloseDrawableGaps() {
  if (!mDrawableGaps) return;
  std::erase(mDrawables, nullptr);
  // Erasing moved the survivors down, so every slot is written again.
  for (std::size_t i = 0; i < mDrawables.size(); ++i) mDrawables[i]->mRenderSlot = i;
  mDrawableGaps = false;
}

void RenderService::RenderFrame() {
  mBackend->BeginFrame(mCamera.clearColor);
  DrawWorld();
  // A layer may add or remove layers while drawing: draw the ones of this frame's start.
  std::vector<Layer> layers = mLayers;
  for (auto& layer : layers) layer.draw(*mBackend);
  // Must come after the last layer and before the present, so the picture holds the whole frame.
  TakeScreenshotIfDue();
  mBackend->EndFrame();
}

void RenderService::DrawWorld() {
  CameraView view(mCamera, mBackend->OutputSize());
  struct Item {
    int order;
    float depth;
    const WorldDrawable* drawable;
  };
  // Has to run before the loop below, which dereferences every pointer.
  CloseDrawableGaps();
  std::vector<Item> items;
  items.reserve(mDrawables.size());
  for (const WorldDrawable* d : mDrawables)
    items.push_back({d->SortingOrder(), view.Depth(d->Object().Position()), d});
  // Farther items come first so nearer ones paint over them: in order 0, depth 12 is drawn before
  // depth 5, and order 1 follows at whatever depth. Full ties keep registration order.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.depth > b.depth;
  });
  for (const Item& item : items) item.drawable->Draw(*mBackend, view);
}

void RenderService::TakeScreenshotIfDue() {
  const AppOptions& options = mApp.Options();
  // Once a quit is requested, by this method or elsewhere, no further screenshot is tried.
  if (options.screenshotPath.empty() || mApp.QuitRequested()) return;
  // Frames are the App's, counted from 1; 0 or less means the first.
  if (mApp.Time().FrameCount() < static_cast<std::uint64_t>(std::max(options.screenshotFrames, 1))) return;
  if (mBackend->SaveScreenshot(options.screenshotPath)) {
    LogInfo("saved the screenshot " + options.screenshotPath);
    mApp.Quit(0);
  } else {
    mApp.Quit(1);
  }
}

}  // namespace engine
