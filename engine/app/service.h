#pragma once

namespace engine {

/// Base of the per-App managers reached through `App::Get<T>()` (physics,
/// tweens, renderer, audio, storage, HTTP, device). A service is built on
/// first use with `T(App&)` and destroyed with its App, after every scene
/// object, in the reverse order of creation.
class Service {
 public:
  virtual ~Service() = default;
};

}  // namespace engine
