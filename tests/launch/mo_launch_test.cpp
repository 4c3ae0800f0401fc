#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "client/board/board_context.h"
#include "client/data/game_config.h"
#include "client/data/player_data.h"
#include "client/launch/mo_launch.h"
#include "client/net/login_manager.h"
#include "client/net/net_clock.h"
#include "client/net/player_data_server.h"
#include "engine/app/app.h"
#include "engine/http/fake_http_client.h"
#include "engine/http/http_service.h"
#include "tests/net/net_fixture.h"
#include "tests/support/temp_folder.h"

using ::testing::ElementsAre;
using nettest::Envelope;

namespace {

class MoLaunchTest : public testing::Test {
 protected:
  MoLaunchTest() : fake(app.Get<engine::HttpService>().SetBackend(std::make_unique<engine::FakeHttpClient>())) {
    ClientSettings settings = nettest::TestSettings();
    PlayerData::Setup(app, {settings.SaveSecretOf(), [] { return 20260101; }});
    GameConfig::Apply(app, settings);
    NetClock::Of(app).SetSource([this] { return nettest::kClockStart + std::llround(app.Time().RealTime()); });
  }
  engine::FakeHttpClient::Rule& On(std::string path) {
    return fake.OnMatch([path = std::move(path)](const engine::HttpRequest& r) { return nettest::PathOf(r.url) == path; });
  }
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& r : fake.Requests()) paths.push_back(nettest::PathOf(r.url));
    return paths;
  }

  pegtest::TempFolder folder;
  engine::App app{folder.AppOptions()};
  engine::FakeHttpClient& fake;
};

TEST_F(MoLaunchTest, FirstStartLogsInAsGuestThenLoadsAndEntersTheBoard) {
  On("configs").Reply(200, Envelope(Json::object())).Hold();
  On("upgrade/check").Reply(200, Envelope({{"upgrade", 0}}));
  On("user/guest").Reply(200, Envelope(nettest::LoginData("guest-tok")));
  On("support/idfa_appsflyer_id").Reply(200, Envelope(Json::object()));

  app.Get<MoLaunch>().Start();
  app.AdvanceFrames(5);
  EXPECT_THAT(Paths(), ElementsAre("upgrade/check", "user/guest", "support/idfa_appsflyer_id", "configs"));
  EXPECT_EQ(app.Scenes().GetScene("PegfallFight"), nullptr);  // not before the configuration

  fake.ReleaseAll();
  app.AdvanceFrames(3);
  ASSERT_NE(app.Scenes().GetScene("PegfallFight"), nullptr);
  EXPECT_TRUE(app.Get<MoLaunch>().IsEntered());
  ASSERT_NE(PlayerDataServer::GetStateMachine(app), nullptr);
  EXPECT_EQ(BoardContext::Get(app).Machine(), PlayerDataServer::GetStateMachine(app));
  int cells = 0;
  for (int row = 1; row <= 7; ++row)
    for (int column = 1; column <= 8; ++column)
      if (app.Scenes().Find("Grid" + std::to_string(row) + std::to_string(column))) ++cells;
  EXPECT_EQ(cells, 49);
}

TEST_F(MoLaunchTest, AConfigurationThatArrivesTwiceLoadsTheBoardOnce) {
  On("upgrade/check").Reply(200, Envelope({{"upgrade", 0}}));
  On("user/guest").Reply(200, Envelope(nettest::LoginData("guest-tok")));
  On("support/idfa_appsflyer_id").Reply(200, Envelope(Json::object()));
  On("configs").Reply(200, Envelope(Json::object()));
  app.Get<MoLaunch>().Start();
  app.AdvanceFrames(5);
  ASSERT_TRUE(app.Get<MoLaunch>().IsEntered());

  LoginManager::Instance(app)->LoadingAPICompleted();
  app.AdvanceFrames(2);
  int boards = 0;
  for (engine::Scene* scene : app.Scenes().LoadedScenes()) boards += scene->Name() == "PegfallFight";
  EXPECT_EQ(boards, 1);
}

}  // namespace
