/*
 * Gives derived tests a windowed engine::App, built in SetUp, whose HTTP backend is swapped for a
 * fake before the player data, configuration and clock are set up. Tests script replies through
 * On, drive the app, and look at the result through Render, Output and grabber.
 */
#pragma once
// The App of a window test that plays the real game: a 720×1280 window, the
// player record in a temporary folder, the game server scripted by path.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "client/data/game_config.h"
#include "client/data/player_data.h"
#include "client/net/net_clock.h"
#include "engine/app/app.h"
#include "engine/http/fake_http_client.h"
#include "engine/http/http_service.h"
#include "engine/render/render_service.h"
#include "tests/e2e/screens_shot.h"
#include "tests/net/net_fixture.h"
#include "tests/support/real_window.h"
#include "tests/support/temp_folder.h"

class WindowGameTest : public testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp here and the test body is not run, so app, fake and grabber
    // stay null.
    if (!pegtest::UseRealWindow()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    engine::AppOptions options = folder.AppOptions(/*seed=*/11);
    options.headless = false;
    app = std::make_unique<engine::App>(options);
    fake = &app->Get<engine::HttpService>().SetBackend(std::make_unique<engine::FakeHttpClient>());
    ClientSettings settings = nettest::TestSettings();
    PlayerData::Setup(*app, {settings.SaveSecretOf(), [] { return 20260101; }});
    GameConfig::Apply(*app, settings);
    // The clock follows the app's own time, not the system's: at RealTime 2.6 it gives kClockStart
    // + 3.
    NetClock::Of(*app).SetSource([this] { return nettest::kClockStart + std::llround(app->Time().RealTime()); });
    grabber = std::make_unique<screens::FrameGrabber>(*app);
  }

  engine::FakeHttpClient::Rule& On(std::string path) {
    return fake->OnMatch(
        [path = std::move(path)](const engine::HttpRequest& r) { return nettest::PathOf(r.url) == path; });
  }
  engine::RenderService& Render() { return app->Get<engine::RenderService>(); }
  engine::Vec2 Output() { return Render().Backend().OutputSize(); }

  // Members are destroyed in reverse order, so the grabber goes before the app it was built on,
  // and the app before its folder.
  pegtest::TempFolder folder;
  std::unique_ptr<engine::App> app;
  engine::FakeHttpClient* fake = nullptr;
  std::unique_ptr<screens::FrameGrabber> grabber;
};
