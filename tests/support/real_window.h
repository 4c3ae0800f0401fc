#pragma once
// Tests that open a real window run under xvfb-run. They draw with SDL's
// software renderer into the X11 window surface rather than a GL texture,
// which keeps Mesa (and its leaks at exit) out of the sanitized run.
#include <cstdlib>

namespace pegtest {

/// Points SDL at the real display; false when there is none, and the test skips.
inline bool UseRealWindow() {
  if (!std::getenv("DISPLAY")) return false;
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  return true;
}

}  // namespace pegtest
