#pragma once
// Photographs of the real window: a grab of any frame on demand, the PNG
// read back, and the pixel and rect helpers the screen checks use.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/render_service.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace screens {

struct Rgb {
  int r = 0, g = 0, b = 0;
  static Rgb Of(engine::Color c) {
    return {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)};
  }
  static Rgb Hex(std::uint32_t hex) { return {int(hex >> 16 & 0xFF), int(hex >> 8 & 0xFF), int(hex & 0xFF)}; }
  /// `c` drawn with its alpha over `under`.
  static Rgb Over(engine::Color c, Rgb under) {
    auto mix = [&](float top, int bottom) { return int(top * 255 * c.a + float(bottom) * (1 - c.a) + 0.5f); };
    return {mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b)};
  }
  /// Largest difference of one channel.
  int Distance(Rgb o) const { return std::max({std::abs(r - o.r), std::abs(g - o.g), std::abs(b - o.b)}); }
  bool Near(Rgb o, int tolerance) const { return Distance(o) <= tolerance; }
};

inline std::ostream& operator<<(std::ostream& os, Rgb c) {
  return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

/// A decoded screenshot, RGBA rows.
struct Shot {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  /// The pixel at window pixel `p` (black outside the picture).
  Rgb At(engine::Vec2 p) const {
    const int x = int(p.x), y = int(p.y);
    if (!Inside(x, y)) return {};
    const std::uint8_t* px = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    return {px[0], px[1], px[2]};
  }
  /// Pixels of `box` (window pixels) for which `keep` holds.
  template <class Pred>
  int Count(engine::Rect box, Pred keep) const {
    int n = 0;
    for (int y = std::max(0, int(box.y)); y < std::min(height, int(box.y + box.h)); ++y)
      for (int x = std::max(0, int(box.x)); x < std::min(width, int(box.x + box.w)); ++x)
        n += keep(At({float(x), float(y)}));
    return n;
  }
};

inline Shot LoadPng(const std::string& path) {
  Shot shot;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return shot;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return shot;
  shot.width = rgba->w;
  shot.height = rgba->h;
  shot.rgba.resize(std::size_t(shot.width) * std::size_t(shot.height) * 4);
  for (int y = 0; y < shot.height; ++y)
    std::memcpy(&shot.rgba[std::size_t(y) * std::size_t(shot.width) * 4],
                static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch, std::size_t(shot.width) * 4);
  SDL_FreeSurface(rgba);
  return shot;
}

/// Saves a chosen frame as a PNG. Its layer runs after every other one, so
/// the picture is the frame exactly as presented (world, UI, panels).
class FrameGrabber {
 public:
  explicit FrameGrabber(engine::App& app) : mApp(app) {
    mLayer = app.Get<engine::RenderService>().AddLayer(INT_MAX, [this](engine::Renderer& renderer) {
      if (mPath.empty()) return;
      mSaved = renderer.SaveScreenshot(mPath);
      mPath.clear();
    });
  }
  ~FrameGrabber() { mApp.Get<engine::RenderService>().RemoveLayer(mLayer); }
  FrameGrabber(const FrameGrabber&) = delete;
  FrameGrabber& operator=(const FrameGrabber&) = delete;

  /// Runs one frame and writes it to `path`; false when it could not be saved.
  bool Grab(const std::string& path) {
    mPath = path;
    mSaved = false;
    mApp.Frame(engine::App::kHeadlessFrameDelta);
    mPath.clear();
    return mSaved;
  }

 private:
  engine::App& mApp;
  int mLayer = 0;
  std::string mPath;
  bool mSaved = false;
};

/// Where the test's pictures are kept: $PEGFALL_ARTIFACT_DIR, else the build
/// tree's artifacts folder.
inline std::filesystem::path ArtifactDir() {
  const char* env = std::getenv("PEGFALL_ARTIFACT_DIR");
  std::filesystem::path dir = env && *env ? env : PEGFALL_ARTIFACT_DIR;
  std::filesystem::create_directories(dir);
  return dir;
}

/// A UI element's bounds in output pixels (y down), or an empty rect when
/// the object has no RectTransform.
inline engine::Rect ScreenRectOf(const engine::GameObject& object, engine::Vec2 output) {
  const auto* rect = object.GetComponent<engine::RectTransform>();
  if (!rect) return {};
  const engine::Rect c = rect->CanvasRect();
  const engine::CanvasFit fit = engine::CanvasFit::For(output);
  const engine::Vec2 topLeft = fit.ToSurface({c.x, c.y + c.h});
  return {topLeft.x, topLeft.y, c.w * fit.scale, c.h * fit.scale};
}

inline std::string Describe(engine::Rect r) {
  return "[" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + " " + std::to_string(int(r.w)) + "x" +
         std::to_string(int(r.h)) + "]";
}

}  // namespace screens
