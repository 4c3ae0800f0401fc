/*
 * Forwards loads and unloads to the App's scene manager, adapting a callback that takes a name to
 * one that takes a scene.
 */
#include "client/app/scene_mgr.h"

#include "engine/app/app.h"

void SceneMgr::LoadSceneAsync(engine::App& app, const std::string& name, engine::LoadSceneMode mode,
                              std::function<void(const std::string&)> callback) {
  std::function<void(engine::Scene&)> onLoaded;
  // An empty callback stays empty here; a wrapper around it would throw when called.
  if (callback) onLoaded = [callback = std::move(callback)](engine::Scene& scene) { callback(scene.Name()); };
  app.Scenes().LoadSceneAsync(name, mode, std::move(onLoaded));
}

void SceneMgr::UnloadSceneAsync(engine::App& app, const std::string& name) { app.Scenes().UnloadSceneAsync(name); }
