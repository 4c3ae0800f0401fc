// The application going to the background, coming back and quitting: what the
// window reports and what headless runs report themselves reach the handlers
// once per change.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/app.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Change = engine::App::Lifecycle;

// Five reports and one Quit end in three deliveries. The opening Foreground matches the state the
// app starts in, the second Background repeats the first, and Quit plus the explicit Quitting
// report count as one change between them.
TEST(AppLifecycle, RepeatsAreNotPassedOnAndQuittingComesOnce) {
  engine::App app;
  std::vector<Change> seen;
  app.AddLifecycleHandler([&](Change c) { seen.push_back(c); });
  app.ReportLifecycle(Change::Foreground);  // already in the foreground
  app.ReportLifecycle(Change::Background);
  EXPECT_TRUE(app.InBackground());
  app.ReportLifecycle(Change::Background);
  app.ReportLifecycle(Change::Foreground);
  app.Quit(3);
  app.ReportLifecycle(Change::Quitting);
  EXPECT_THAT(seen, ElementsAre(Change::Background, Change::Foreground, Change::Quitting));
  EXPECT_FALSE(app.InBackground());
  EXPECT_TRUE(app.QuitRequested());
}

TEST(AppLifecycle, AHandlerRemovedDuringADeliveryIsNotCalled) {
  engine::App app;
  std::vector<int> calls;
  // Declared ahead of the first handler and captured by reference, because the id it removes is
  // known only once the second AddLifecycleHandler returns.
  int second = 0;
  app.AddLifecycleHandler([&](Change) {
    calls.push_back(1);
    app.RemoveLifecycleHandler(second);
  });
  second = app.AddLifecycleHandler([&](Change) { calls.push_back(2); });
  app.ReportLifecycle(Change::Background);
  EXPECT_THAT(calls, ElementsAre(1));
}

/// SDL events as a phone's or a desktop's window sends them.
SDL_Event AppEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}
// The window id ties the event to a particular window, as SDL does for events it queues itself.
SDL_Event WindowEvent(SDL_Window* window, Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(window);
  e.window.event = what;
  return e;
}

TEST(AppLifecycle, TheWindowsEventsBecomeChanges) {
  engine::AppOptions options;
  options.headless = false;
  engine::App app(options);
  std::vector<Change> seen;
  app.AddLifecycleHandler([&](Change c) { seen.push_back(c); });
  const auto deliver = [&](std::vector<SDL_Event> events) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what the window itself queued
    // ASSERT_EQ leaves only this lambda when it fails, not the test around it. SDL_PushEvent
    // returns 1 when the event was queued and 0 when a filter dropped it.
    for (SDL_Event& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    // Cleared just before the frame, so each expectation below covers one batch of events and
    // nothing earlier.
    seen.clear();
    app.Frame(engine::App::kHeadlessFrameDelta);
  };

  // The app event and the window event describe the same change, and within one frame they must
  // add up to a single Background.
  deliver({AppEvent(SDL_APP_WILLENTERBACKGROUND), WindowEvent(app.Window(), SDL_WINDOWEVENT_MINIMIZED)});
  EXPECT_THAT(seen, ElementsAre(Change::Background));
  deliver({AppEvent(SDL_APP_DIDENTERFOREGROUND), WindowEvent(app.Window(), SDL_WINDOWEVENT_RESTORED)});
  EXPECT_THAT(seen, ElementsAre(Change::Foreground));
  deliver({WindowEvent(app.Window(), SDL_WINDOWEVENT_RESTORED)});  // un-maximised: not a return
  EXPECT_THAT(seen, IsEmpty());
  // Both changes fall within one frame and still arrive separately and in order; they are not
  // reduced to the final state.
  deliver({WindowEvent(app.Window(), SDL_WINDOWEVENT_MINIMIZED), WindowEvent(app.Window(), SDL_WINDOWEVENT_RESTORED)});
  EXPECT_THAT(seen, ElementsAre(Change::Background, Change::Foreground));
  deliver({AppEvent(SDL_QUIT)});
  EXPECT_THAT(seen, ElementsAre(Change::Quitting));
  EXPECT_TRUE(app.QuitRequested());
}

}  // namespace
