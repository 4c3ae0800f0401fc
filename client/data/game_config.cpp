/*
 * Keeps one settings object per App in an engine service. Apply replaces it whole, and the getters
 * hand out references into it, so a later Apply changes what a held reference shows.
 */
#include "client/data/game_config.h"

#include <utility>

#include "engine/app/app.h"

namespace {

struct GameConfigState : engine::Service {
  explicit GameConfigState(engine::App&) {}
  ClientSettings settings;
};

}  // namespace

void GameConfig::Apply(engine::App& app, ClientSettings settings) {
  app.Get<GameConfigState>().settings = std::move(settings);
}

const ClientSettings& GameConfig::Settings(engine::App& app) { return app.Get<GameConfigState>().settings; }

const std::string& GameConfig::ServerUrl(engine::App& app) {
  const ClientSettings& settings = Settings(app);
  return settings.isTest ? settings.testApiUrl : settings.apiUrl;
}
