#pragma once
// The checks a window test makes of a panel in a picture: the picture taken
// and kept in artifacts/, a label drawn in its own colour inside the window,
// an element filled with its colour.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "engine/ui/text.h"
#include "tests/e2e/screens_shot.h"

namespace screens {

class ScreenChecks {
 public:
  explicit ScreenChecks(engine::App& app) : mApp(app), mGrabber(app) {}

  /// The next frame saved as artifacts/`name` and read back (720×1280).
  Shot Photograph(const std::string& name) {
    const std::string path = (ArtifactDir() / name).string();
    EXPECT_TRUE(mGrabber.Grab(path)) << "could not save " << path;
    std::cout << "screenshot: " << path << std::endl;
    Shot shot = LoadPng(path);
    EXPECT_EQ(shot.width, 720) << path;
    EXPECT_EQ(shot.height, 1280) << path;
    return shot;
  }
  engine::Rect Box(const engine::GameObject& object) {
    return ScreenRectOf(object, mApp.Get<engine::RenderService>().Backend().OutputSize());
  }
  /// The label is on screen, inside the window, and its glyphs are drawn in its own colour.
  void ExpectDrawn(const Shot& shot, const engine::Text* text, int minPixels = 30) {
    ASSERT_NE(text, nullptr);
    SCOPED_TRACE(text->Object().Name() + " \"" + text->GetText() + "\"");
    EXPECT_TRUE(text->Object().ActiveInHierarchy());
    const engine::Rect box = Box(text->Object());
    EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.w <= 720 && box.y + box.h <= 1280) << Describe(box);
    const Rgb ink = Rgb::Of(text->GetColor());
    EXPECT_GE(shot.Count(box, [&](Rgb c) { return c.Near(ink, 40); }), minPixels)
        << "not drawn in " << ink << " in " << Describe(box);
  }
  /// The element's rect is mostly `colour` (a button's face, a card).
  void ExpectFilled(const Shot& shot, const engine::GameObject& object, Rgb colour) {
    SCOPED_TRACE(object.Name());
    EXPECT_TRUE(object.ActiveInHierarchy());
    const engine::Rect box = Box(object);
    const int area = int(box.w) * int(box.h);
    EXPECT_GT(shot.Count(box, [&](Rgb c) { return c.Near(colour, 30); }), area / 3)
        << Describe(box) << " centre " << shot.At({box.x + box.w / 2, box.y + box.h / 2});
  }

 private:
  engine::App& mApp;
  FrameGrabber mGrabber;
};

}  // namespace screens
