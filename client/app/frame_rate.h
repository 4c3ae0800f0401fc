#pragma once
// A developer overlay: frames per second, measured over windows of real
// time and drawn as "FPS: 59.94" in orange over everything else.
#include <string>

#include "engine/render/renderer.h"
#include "engine/scene/component.h"

class FrameRate : public engine::Component {
 public:
  /// Seconds of real time per measuring window.
  static constexpr double fpsMeasuringDelta = 2.0;
  /// Where the text goes, in output pixels, and how it looks.
  static constexpr engine::Rect kBox{100, 1200, 200, 200};
  static constexpr float kFontSize = 40;
  static constexpr engine::Color kColor = engine::Color::Hex(0xFFA500);
  /// Above the UI canvas and the other layers.
  static constexpr int kLayerOrder = 1 << 20;

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  /// Frames per second of the last whole window; 0 before the first one ends.
  double Fps() const { return mFps; }
  /// "FPS: " and the rate with two decimals.
  std::string Text() const;

 private:
  int mFrames = 0;
  double mElapsed = 0;
  double mFps = 0;
  int mLayer = 0;
};
