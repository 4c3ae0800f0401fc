#pragma once
// A headless App with one canvas, for the panel and UI kit tests.
#include <cmath>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/temp_folder.h"

struct UiApp {
  explicit UiApp(int width = 720, int height = 1280) : app(Options(dir, width, height)) {
    canvasObject.AddComponent<engine::Canvas>();
  }

  static engine::AppOptions Options(const pegtest::TempFolder& dir, int width, int height) {
    engine::AppOptions options = dir.AppOptions();
    options.width = width;
    options.height = height;
    return options;
  }

  /// A child of `parent` with an Image, its centre at `centre` (canvas units
  /// from the parent's lower left corner).
  engine::GameObject& Element(engine::GameObject& parent, std::string name, engine::Vec2 centre,
                              engine::Vec2 size = {200, 100}) {
    engine::GameObject& o = parent.CreateChild(std::move(name));
    auto& rt = engine::RectTransform::Of(o);
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(centre);
    o.AddComponent<engine::Image>();
    return o;
  }

  engine::Vec2 Screen(engine::Vec2 canvasPoint) const {
    return engine::CanvasFit::For(app.ScreenSize()).ToSurface(canvasPoint);
  }
  /// Queues a press and release at a canvas point and runs the frame that takes them.
  void Tap(engine::Vec2 canvasPoint) {
    app.GetInput().InjectTap(Screen(canvasPoint));
    app.AdvanceFrames(1);
  }
  /// Taps at `times` seconds (real time) after the first tap, each on its own frame.
  void TapsAt(engine::Vec2 canvasPoint, const std::vector<double>& times) {
    long done = 0;  // frames run since the first tap's frame began
    for (double t : times) {
      long at = std::lround(t / engine::App::kHeadlessFrameDelta);
      app.AdvanceFrames(static_cast<int>(at - done));
      Tap(canvasPoint);
      done = at + 1;
    }
  }

  pegtest::TempFolder dir;
  engine::App app;
  engine::GameObject& canvasObject = app.CreateObject("Canvas");
};
