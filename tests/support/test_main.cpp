// Test entry point for every GoogleTest binary: runs SDL on its dummy drivers
// unless a test's environment asks for a real display or sound device, and
// tells tests where the source tree is.
#include <gmock/gmock.h>

#include <cstdlib>

// SDL's X11 video opens a D-Bus connection that libdbus never frees (nobody
// calls dbus_shutdown); windowed tests would otherwise fail the leak check.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", /*overwrite=*/0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("PEGFALL_SOURCE_DIR", PEGFALL_SOURCE_DIR, 0);
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
