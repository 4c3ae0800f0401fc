/*
 * Builds administration URLs from the settings' base address and a path.
 */
#include "client/net/http_config.h"

#include "client/data/game_config.h"
#include "client/framework/utils.h"

int HTTPConfig::serverVision(engine::App& app) { return Utils::GetVersionCode(app); }

std::string HTTPConfig::adminBaseUrl(engine::App& app) {
  // All trailing slashes are removed, so `path` must bring its own leading one.
  std::string base = GameConfig::AdminUrl(app);
  while (base.ends_with('/')) base.pop_back();
  return base;
}

std::string HTTPConfig::AdminUrl(engine::App& app, std::string_view path) { return adminBaseUrl(app) + std::string(path); }
