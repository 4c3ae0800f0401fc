#pragma once
// A headless launch against a scripted game server: the settings of the net
// tests with a chosen platform, the player record in a temporary folder, the
// network clock on the App's virtual time, and the analytics events recorded.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/data/analytics.h"
#include "client/data/game_config.h"
#include "client/data/player_data.h"
#include "client/framework/event_center.h"
#include "client/launch/launch_scene.h"
#include "client/launch/mo_launch.h"
#include "client/net/net_clock.h"
#include "engine/app/app.h"
#include "engine/http/fake_http_client.h"
#include "engine/http/http_service.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "tests/net/net_fixture.h"
#include "tests/support/temp_folder.h"

namespace launchtest {

class EventLog final : public AnalyticsSink {
 public:
  std::vector<std::string> names;
  void EventTrigger(std::string_view name) override { names.emplace_back(name); }
  int Count(std::string_view name) const { return static_cast<int>(std::count(names.begin(), names.end(), name)); }
};

/// Records the ids dispatched, in order, for every id given.
class DispatchLog {
 public:
  DispatchLog(engine::App& app, const std::vector<int>& ids) {
    EventCenter& center = EventCenter::Get(app);
    // The handlers hold the list, so one left registered after the log never dangles.
    for (int id : ids) center.Add(id, EventCallback<>(this, [seen = mSeen, id] { seen->push_back(id); }));
  }
  const std::vector<int>& Seen() const { return *mSeen; }
  void Clear() { mSeen->clear(); }

 private:
  std::shared_ptr<std::vector<int>> mSeen = std::make_shared<std::vector<int>>();
};

/// One headless App ready to launch; a test makes as many as its table needs.
class LaunchRig {
 public:
  LaunchRig() : fake(app.Get<engine::HttpService>().SetBackend(std::make_unique<engine::FakeHttpClient>())) {
    PlayerData::Setup(app, {settings.SaveSecretOf(), [] { return 20260101; }});
    NetClock::Of(app).SetSource([this] { return nettest::kClockStart + std::llround(app.Time().RealTime()); });
    Analytics::SetSink(app, events);
  }
  LaunchRig(const LaunchRig&) = delete;
  LaunchRig& operator=(const LaunchRig&) = delete;

  engine::FakeHttpClient::Rule& On(std::string path) {
    return fake.OnMatch([path = std::move(path)](const engine::HttpRequest& r) { return nettest::PathOf(r.url) == path; });
  }

  /// Answers every request of a first start; with `holdConfigs` the
  /// configuration waits for fake.ReleaseAll().
  void ScriptServer(bool holdConfigs = false, const Json& login = nettest::LoginData("guest-tok")) {
    auto& configs = On("configs").Reply(200, nettest::Envelope(Json::object()));
    if (holdConfigs) configs.Hold();
    On("upgrade/check").Reply(200, nettest::Envelope({{"upgrade", 0}}));
    On("user/guest").Reply(200, nettest::Envelope(login));
    On("support/idfa_appsflyer_id").Reply(200, nettest::Envelope(Json::object()));
    On("message/list").Reply(200, nettest::Envelope(Json::array()));
    fake.OnMatch([](const engine::HttpRequest& r) { return r.url.starts_with(nettest::kAdminBase); })
        .Reply(200, Json{{"status", 1}, {"info", "ok"}}.dump());
  }

  /// Starts the launch on `platform`'s paths.
  void Launch(std::string platform = "android") {
    settings.platform = std::move(platform);
    GameConfig::Apply(app, settings);
    Driver().Start();
  }

  MoLaunch& Driver() { return app.Get<MoLaunch>(); }

  /// Advances frame by frame until `done` holds, at most `seconds`; whether it did.
  template <class F>
  bool AdvanceUntil(F done, double seconds) {
    for (double t = 0; t < seconds; t += engine::App::kHeadlessFrameDelta) {
      if (done()) return true;
      app.AdvanceFrames(1);
    }
    return done();
  }

  const engine::Text* LaunchText(const char* name) {
    engine::GameObject* object = app.Scenes().Find(name);
    return object ? object->GetComponent<engine::Text>() : nullptr;
  }
  /// The number the launch counter shows; −1 without the counter.
  int Shown() {
    const engine::Text* text = LaunchText(LaunchScreen::kProcessTextName);
    return text ? std::stoi(text->GetText()) : -1;
  }

  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& r : fake.Requests()) paths.push_back(nettest::PathOf(r.url));
    return paths;
  }
  int Boards() {
    int boards = 0;
    for (engine::Scene* scene : app.Scenes().LoadedScenes()) boards += scene->Name() == "PegfallFight";
    return boards;
  }
  bool BoardLoaded() { return app.Scenes().GetScene("PegfallFight") != nullptr; }

  ClientSettings settings = nettest::TestSettings();
  std::shared_ptr<EventLog> events = std::make_shared<EventLog>();
  pegtest::TempFolder folder;
  engine::App app{folder.AppOptions()};
  engine::FakeHttpClient& fake;
};

class LaunchTest : public testing::Test, public LaunchRig {};

}  // namespace launchtest
