#pragma once
// Scene loading for game code, on the engine's scene manager.
#include <functional>
#include <string>

#include "engine/scene/scene.h"

namespace engine {
class App;
}

class SceneMgr {
 public:
  SceneMgr() = delete;

  /// Starts loading `name`; `callback(name)` runs on the frame the load completes.
  static void LoadSceneAsync(engine::App& app, const std::string& name, engine::LoadSceneMode mode,
                             std::function<void(const std::string&)> callback = {});
  static void UnloadSceneAsync(engine::App& app, const std::string& name);
};
