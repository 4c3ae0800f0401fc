#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/app/service.h"
#include "engine/render/renderer.h"

namespace engine {

class App;
class WorldDrawable;

/// The world camera: a perspective camera looking from `position` at
/// `target`; by default along +z at the board plane z = 0, x right, y up.
struct Camera {
  Vec3 position{0, 0, -10};  ///< world units
  Vec3 target{0, 0, 0};
  Vec3 up{0, 1, 0};
  float fieldOfView = 60;    ///< vertical, degrees
  float nearPlane = 0.1f, farPlane = 1000;
  Color clearColor = Color::Hex(0x1B1F3A);
};

/// The App's renderer (`app.Get<RenderService>()`): the SDL backend on the
/// App's window, or the null backend when headless. Each frame, at the render
/// phase, it draws the world through the camera, then every layer in order
/// (the UI canvas is one), then presents. With `--screenshot FILE --frames N`
/// (AppOptions screenshotPath, screenshotFrames) it saves the App's frame N
/// as a PNG and quits the App: exit code 0 when saved, 1 when it could not
/// be (a headless run has no pixels; an unwritable path).
class RenderService : public Service {
 public:
  explicit RenderService(App& app);
  ~RenderService() override;

  Renderer& Backend() { return *mBackend; }
  Camera& MainCamera() { return mCamera; }

  /// World point to output pixels (z: depth, < 0 behind the camera).
  Vec3 WorldToScreen(Vec3 world) const;
  /// The point of the plane z = `planeZ` under the output pixel `screen`.
  Vec3 ScreenToWorld(Vec2 screen, float planeZ = 0) const;

  /// Draws after the world, lower `order` first. Returns an id for RemoveLayer.
  int AddLayer(int order, std::function<void(Renderer&)> draw);
  void RemoveLayer(int id);

  /// Replaces the backend (tests draw into a recording one).
  void SetBackend(std::unique_ptr<Renderer> backend) { mBackend = std::move(backend); }

 private:
  friend class WorldDrawable;
  void Register(WorldDrawable& drawable);
  void Unregister(WorldDrawable& drawable);
  void CloseDrawableGaps();
  void RenderFrame();
  void DrawWorld();
  void TakeScreenshotIfDue();

  App& mApp;
  std::unique_ptr<Renderer> mBackend;
  Camera mCamera;
  struct Layer {
    int id, order;
    std::function<void(Renderer&)> draw;
  };
  std::vector<Layer> mLayers;
  int mNextLayerId = 1;
  int mHook = 0;
  /// In registration order; null where one left since the last draw (pooled
  /// effects come and go many times a frame; the gaps close once per draw).
  std::vector<WorldDrawable*> mDrawables;
  bool mDrawableGaps = false;
};

}  // namespace engine
