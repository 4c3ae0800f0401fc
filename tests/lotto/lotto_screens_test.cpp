// The lotto and the wheel in a real window under Xvfb (software renderer,
// scripted server): the lotto panel with a ticket, the draw being shown, and
// the wheel at rest on a prize, and the lotto and its rules in Japanese. Each
// picture is checked where the panel draws what matters, and kept as
// lotto_ticket.png, lotto_draw.png, wheel_prize.png, lotto_ja.png and
// lotto_rules_ja.png in the artifact folder.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>

#include "client/data/game_config.h"
#include "client/data/player_config.h"
#include "client/data/player_currency.h"
#include "client/data/player_data.h"
#include "client/dial/dial_panel.h"
#include "client/framework/panel_mgr.h"
#include "client/i18n/language_manager.h"
#include "client/lotto/lotto_manager.h"
#include "client/lotto/lotto_side_panels.h"
#include "client/net/net_clock.h"
#include "client/net/player_data_server.h"
#include "engine/app/app.h"
#include "engine/http/fake_http_client.h"
#include "engine/http/http_service.h"
#include "engine/render/render_service.h"
#include "tests/e2e/screen_checks.h"
#include "tests/e2e/screens_shot.h"
#include "tests/lotto/lotto_fixture.h"
#include "tests/support/real_window.h"
#include "tests/support/temp_folder.h"

namespace {

using screens::Rgb;
using screens::Shot;

class FeatureScreens : public testing::Test {
 protected:
  void SetUp() override {
    if (!pegtest::UseRealWindow()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    engine::AppOptions options = folder.AppOptions(/*seed=*/5);
    options.headless = false;
    app = std::make_unique<engine::App>(options);
    app->Get<engine::HttpService>().SetBackend(std::make_unique<engine::FakeHttpClient>());
    ClientSettings settings = nettest::TestSettings();
    PlayerData::Setup(*app, {settings.SaveSecretOf(), [] { return 20260101; }});
    GameConfig::Apply(*app, settings);
    NetClock::Of(*app).SetSource([this] { return nettest::kClockStart + std::llround(app->Time().RealTime()); });
    grabber = std::make_unique<screens::FrameGrabber>(*app);
  }

  void LogIn(const Json& lotto, Json gameInfo = nettest::GameInfo()) {
    Json data = nettest::LoginData();
    gameInfo["lotto"] = lotto;
    data["game_info"] = gameInfo;
    PlayerDataServer::Instance(*app)->SetLoginData(data);
  }

  Shot Photograph(const std::string& name) {
    const std::string path = (screens::ArtifactDir() / name).string();
    EXPECT_TRUE(grabber->Grab(path)) << "could not save " << path;
    std::cout << "screenshot: " << path << std::endl;
    Shot shot = screens::LoadPng(path);
    EXPECT_EQ(shot.width, 720) << path;
    return shot;
  }
  /// The window pixel of a point of the 720×1280 canvas given from its centre, y up.
  static engine::Vec2 At(engine::Vec2 fromCentre) { return {360 + fromCentre.x, 640 - fromCentre.y}; }

  pegtest::TempFolder folder;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<screens::FrameGrabber> grabber;
};

TEST_F(FeatureScreens, TheLottoPanelWithATicketAndTheDrawShown) {
  using lottotest::Group;
  LogIn(lottotest::Record(nettest::kClockStart + 3600, lottotest::NoGroup(), lottotest::NoGroup(),
                          lottotest::NoGroup(), lottotest::Reward(2, 0, 0)));
  LottoManager& panel = LottoManager::Open(*app);
  app->AdvanceFrames(2);
  for (int n : {3, 14, 25, 36, 47}) panel.OnMainNumber(n);
  panel.OnLuckyNumber(9);
  app->AdvanceFrames(2);
  const Shot ticket = Photograph("lotto_ticket.png");
  // The ticket places in amber (main numbers) and violet (the lucky number),
  // the chosen cells of the main grid amber, the others the plain cell blue.
  EXPECT_TRUE(ticket.At(At({-250 + 30, 460})).Near(Rgb::Hex(0xFFB300), 30)) << ticket.At(At({-220, 460}));
  EXPECT_TRUE(ticket.At(At({250 + 30, 460})).Near(Rgb::Hex(0x7E57C2), 30)) << ticket.At(At({280, 460}));
  // The lucky grid, its chosen number in violet, another in the plain cell blue.
  const auto cell = [](int n) {
    return At({LottoManager::kLuckyGridOrigin.x + LottoManager::kCellStep.x * float(n % 6) + 30,
               LottoManager::kLuckyGridOrigin.y - LottoManager::kCellStep.y * float(n / 6)});
  };
  EXPECT_TRUE(ticket.At(cell(9)).Near(Rgb::Hex(0x7E57C2), 30)) << ticket.At(cell(9));
  EXPECT_TRUE(ticket.At(cell(10)).Near(Rgb::Hex(0x2E3466), 30)) << ticket.At(cell(10));
  EXPECT_EQ(panel.State(), LottoStatus::WaitSubmit);

  // The draw, half shown: three balls out.
  LogIn(lottotest::Record(nettest::kClockStart + 86400, lottotest::NoGroup(), Group({3, 14, 25, 36, 47}, 9),
                          Group({3, 20, 25, 41, 52}, 9), lottotest::Reward(2, 20000, 3)));
  PanelMgr::HidePanel(panel);
  app->AdvanceFrames(30);
  LottoManager::Open(*app);
  app->Advance(2.1);
  ASSERT_EQ(panel.State(), LottoStatus::Opening);
  const Shot draw = Photograph("lotto_draw.png");
  EXPECT_TRUE(draw.At(At({-250 + 30, 230})).Near(Rgb::Hex(0x43A047), 30)) << "ball 1 hit: " << draw.At(At({-220, 230}));
  EXPECT_TRUE(draw.At(At({-150 + 30, 230})).Near(Rgb::Hex(0xFFB300), 30)) << "ball 2 missed: " << draw.At(At({-120, 230}));
  EXPECT_TRUE(draw.At(At({50 + 30, 230})).Near(Rgb::Hex(0x1B1F3A), 10)) << "ball 4 not out yet: " << draw.At(At({80, 230}));

}

TEST_F(FeatureScreens, TheLottoAndItsRulesInJapanese) {
  LogIn(lottotest::Record(nettest::kClockStart + 3600, lottotest::NoGroup(), lottotest::NoGroup(),
                          lottotest::NoGroup(), lottotest::Reward(2, 0, 0)));
  LanguageManager::Apply(*app, Language::JP);
  LottoManager& panel = LottoManager::Open(*app);
  app->Advance(0.7);
  ASSERT_EQ(panel.State(), LottoStatus::SelectS1);
  screens::ScreenChecks checks(*app);
  const auto text = [](engine::GameObject& root, const char* name, const char* child = nullptr) {
    engine::GameObject* object = root.FindInDescendants(name);
    if (object && child) object = object->FindInDescendants(child);
    return object ? object->GetComponent<engine::Text>() : nullptr;
  };
  const Shot shot = checks.Photograph("lotto_ja.png");
  // The title, the two top buttons and the quick pick, each drawn and in Japanese.
  const std::pair<const engine::Text*, const char*> labels[] = {
      {text(panel.Object(), "Title"), "lotto_title"},
      {text(panel.Object(), "BtnHistory", "Text"), "string_history"},
      {text(panel.Object(), "BtnRules", "Text"), "lotto_rules"},
      {text(panel.Object(), "BtnNext", "Text"), "lotto_quick_pick"}};
  for (auto [label, key] : labels) {
    ASSERT_NE(label, nullptr) << key;
    EXPECT_EQ(label->GetText(), LanguageManager::Text(*app, key));
    EXPECT_EQ(label->GetText(), LanguageManager::Instance(*app)->Table()->Find(key)->Text(Language::JP));
    checks.ExpectDrawn(shot, label, 15);
  }
  EXPECT_EQ(text(panel.Object(), "Title")->GetText(), "デイリーロト");
  // The main grid's cells in the plain cell blue.
  EXPECT_TRUE(shot.At(At({LottoManager::kMainGridOrigin.x + 30, LottoManager::kMainGridOrigin.y}))
                  .Near(Rgb::Hex(0x2E3466), 30));

  panel.OnRules();
  app->Advance(0.7);
  engine::GameObject* rules = &panel.Rules().Object();
  const Shot rulesShot = checks.Photograph("lotto_rules_ja.png");
  const engine::Text* rulesText = text(*rules, "Text");
  ASSERT_NE(rulesText, nullptr);
  EXPECT_EQ(rulesText->GetText(), LanguageManager::Text(*app, "lotto_rules_text"));
  checks.ExpectDrawn(rulesShot, rulesText, 200);
  checks.ExpectDrawn(rulesShot, text(*rules, "Title"), 15);
  checks.ExpectDrawn(rulesShot, text(*rules, "BtnOk", "Text"), 10);
}

TEST_F(FeatureScreens, TheWheelAtRestOnAPrize) {
  Json info = nettest::GameInfo();
  info["span_free_reserve"] = std::string(30, 'b');
  LogIn(lottotest::Record(nettest::kClockStart + 3600, lottotest::NoGroup(), lottotest::NoGroup(),
                          lottotest::NoGroup(), lottotest::Reward(2, 0, 0)),
        info);
  Json rewards = Json::array();
  for (int order = 1; order <= 24; ++order)
    rewards.push_back(Json{{"order", order}, {"type", order % 3 == 0 ? 3 : 2}, {"amount", order * 100}});
  PlayerConfig::Instance(*app)->Init(Json{{"reward_configs", {{"span_reward", rewards}}}}, false);
  PlayerCurrency::UpdateCoinFromServer(*app, 10000);
  DialPanel& panel = DialPanel::Open(*app);
  app->AdvanceFrames(2);
  panel.OnToken();
  // Until the prize ring has come to rest: the pointer lights up, the prize panel follows a second later.
  engine::GameObject* arrow = panel.Object().FindChild("HitArrow");
  ASSERT_NE(arrow, nullptr);
  for (int frames = 0; !arrow->ActiveSelf() && frames < 1000; ++frames) app->AdvanceFrames(1);
  ASSERT_TRUE(arrow->ActiveSelf());
  ASSERT_TRUE(panel.IsPlaying());
  const Shot rest = Photograph("wheel_prize.png");
  // The pointer in red over the rim, the rim amber beside it.
  EXPECT_TRUE(rest.At(At({0, 400})).Near(Rgb::Hex(0xE53935), 30)) << rest.At(At({0, 400}));
  EXPECT_TRUE(rest.At(At({312, 60})).Near(Rgb::Hex(0xFFB300), 30)) << rest.At(At({312, 60}));
  app->Advance(1.5);
  EXPECT_TRUE(panel.RewardPanel().isShow);
  const Shot prize = Photograph("wheel_prize_panel.png");
  EXPECT_TRUE(prize.At(At({-110, -170})).Near(Rgb::Hex(0x27AE60), 40)) << prize.At(At({-110, -170}));
}

}  // namespace
