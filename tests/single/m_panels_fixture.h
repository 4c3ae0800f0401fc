#pragma once
// The single mode's controller, stage header and panels on an App, with the
// player's settings record and the client settings the menu reads; the first
// stage starts (and its goal panel opens) with the next frame.
#include "client/data/game_config.h"
#include "client/data/player_data.h"
#include "client/i18n/language_manager.h"
#include "client/single/m_game_controller.h"
#include "client/single/panels/m_panels.h"
#include "client/single/stage_manager.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "tests/net/net_fixture.h"

namespace msingletest {

inline constexpr const char* kSupportEmail = "help@glimmer.test";

struct SingleMode {
  MGameController* game = nullptr;
  StageManager* header = nullptr;
  MPanels* panels = nullptr;
};

inline SingleMode BuildSingleMode(engine::App& app) {
  ClientSettings settings = nettest::TestSettings();
  settings.supportEmail = kSupportEmail;
  PlayerData::Setup(app, {settings.SaveSecretOf(), [] { return 20260101; }});
  GameConfig::Apply(app, settings);
  LanguageManager::Install(app, "");
  SingleMode mode;
  engine::GameObject& root = app.CreateObject("MGamePanel");
  mode.header = &root.AddComponent<StageManager>();
  mode.game = &root.AddComponent<MGameController>();
  mode.game->SetStageManager(mode.header);
  mode.panels = &MPanels::Build(app);
  mode.panels->Attach(*mode.game, *mode.header);
  return mode;
}

}  // namespace msingletest
