// The main mode's panels in a real window under Xvfb (software renderer,
// scripted server): the main panel over the board, the menu, settings, shop
// and fruit collection, and the main panel in German, Japanese and
// Ukrainian. Each picture is checked for its elements and kept in the
// build tree's artifacts/ folder.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "client/data/game_config.h"
#include "client/data/player_data.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/u_check_box.h"
#include "client/i18n/language_manager.h"
#include "client/board/pegfall_fight.h"
#include "client/economy/state_machine.h"
#include "client/launch/pegfall_controller.h"
#include "client/launch/panel_wiring.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/net/net_clock.h"
#include "client/net/player_data_server.h"
#include "client/ui/fruit_panel.h"
#include "client/ui/main_panels.h"
#include "client/ui/menu_panel.h"
#include "client/ui/settings_panel.h"
#include "client/ui/shop_panel.h"
#include "client/ui/token_2x_panel.h"
#include "client/framework/system_panel.h"
#include "client/net/system_panels.h"
#include "client/ui/ui_kit.h"
#include "engine/app/app.h"
#include "engine/http/fake_http_client.h"
#include "engine/http/http_service.h"
#include "engine/render/render_service.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "tests/e2e/screen_checks.h"
#include "tests/net/net_fixture.h"
#include "tests/support/real_window.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::GameObject;
using engine::Rect;
using screens::Describe;
using screens::Rgb;
using screens::Shot;

// Fixture for the photographed panels. SetUp builds an app with a real window and scripted HTTP,
// EnterGame brings it to the main panel, and a test then opens a panel, photographs it, checks the
// picture and hides the panel again. `panels` stays null until EnterGame has succeeded.
class PanelScreens : public testing::Test {
 protected:
  void SetUp() override {
    // Skipping here returns before the app exists and keeps the test body from running, so no
    // later code meets the null app.
    if (!pegtest::UseRealWindow()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    engine::AppOptions options = folder.AppOptions(/*seed=*/11);
    options.headless = false;
    app = std::make_unique<engine::App>(options);
    // The HTTP service takes ownership of the fake client; the fixture keeps a plain pointer for
    // scripting replies, which is usable only while the app lives.
    fake = &app->Get<engine::HttpService>().SetBackend(std::make_unique<engine::FakeHttpClient>());
    ClientSettings settings = nettest::TestSettings();
    PlayerData::Setup(*app, {settings.SaveSecretOf(), [] { return 20260101; }});
    GameConfig::Apply(*app, settings);
    // The network clock follows the app's own time from a fixed start, rounded to whole seconds:
    // after 1.6 s it reads kClockStart + 2.
    NetClock::Of(*app).SetSource([this] { return nettest::kClockStart + std::llround(app->Time().RealTime()); });
    WireLanguageAndPanels(*app, "");
    checks = std::make_unique<screens::ScreenChecks>(*app);
  }

  // Scripts the answer for one request path, looking at nothing else in the request. The path is
  // moved into the matcher, so it stays valid after this call, and the returned rule lets the
  // caller chain Reply or Hold.
  engine::FakeHttpClient::Rule& On(std::string path) {
    return fake->OnMatch(
        [path = std::move(path)](const engine::HttpRequest& r) { return nettest::PathOf(r.url) == path; });
  }
  /// The game scene straight from a login reply, without the launch screen
  /// (photographed by the end-to-end test): the game controller enters the
  /// main mode, which opens the main panel.
  void EnterGame() {
    // The replies are scripted before anything enters the game, so that requests made on the way
    // in find their rule.
    On("message/list").Reply(200, nettest::Envelope(Json::array()));
    On("sync/sync").Hold();
    Json login = nettest::LoginData("guest-tok");
    // Entries above zero are 2, 1, 4 and 5, four kinds of 25; the "4/25" checks in this fixture's
    // tests depend on this string.
    login["game_info"]["users_fruit"] = "2,0,1,0,0,4,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,5";
    // The login data goes in before the controller and the board are set up, since entering the
    // game builds on it.
    PlayerDataServer::Instance(*app)->SetLoginData(login);
    PegfallController::Install(*app);
    pegfall_fight::Register(*app);
    bool loaded = false;
    app->Scenes().LoadSceneAsync(pegfall_fight::kSceneName, engine::LoadSceneMode::Single,
                                 [&loaded](engine::Scene&) { loaded = true; });
    // The load is asynchronous, so its callback sets the flag only once frames run; two must be
    // enough.
    app->AdvanceFrames(2);
    ASSERT_TRUE(loaded);
    PegfallController::EnterGame(*app);
    app->AdvanceFrames(40);
    panels = MainPanels::Find(*app);
    // A failed ASSERT leaves only this function, not the test that called it. Callers therefore
    // test HasFatalFailure() before they touch `panels`.
    ASSERT_NE(panels, nullptr) << "the game entered without its panels";
  }
  /// `seconds` of game time in frames of a tenth of a second: every frame in
  /// the window is drawn, and a popping panel's text is laid out anew at each
  /// scale, which the sanitized software renderer makes slow.
  void Run(double seconds) {
    // Frames are drawn until the summed time reaches `seconds`. Eight additions of 0.1 land a hair
    // below 0.8 in floating point, so Run(0.8) draws nine frames, while Run(0.5) draws five.
    for (double t = 0; t < seconds; t += 0.1) app->Frame(0.1);
  }
  void Open(PanelBase& panel) {
    PanelMgr::OpenPanel(panel);
    Run(0.8);  // the pop-in is over
  }
  // Waits for the panel to leave, so it doesn't show in the next panel's picture.
  void Hide(PanelBase& panel) {
    PanelMgr::HidePanel(panel);
    Run(0.5);
  }
  Shot Photograph(const std::string& name) { return checks->Photograph(name); }
  Rect Box(const GameObject& object) { return checks->Box(object); }
  void ExpectDrawn(const Shot& shot, const engine::Text* text, int minPixels = 30) {
    checks->ExpectDrawn(shot, text, minPixels);
  }
  void ExpectFilled(const Shot& shot, const GameObject& object, Rgb colour) { checks->ExpectFilled(shot, object, colour); }
  // Gives null when the panel has no "Title" or that object carries no text.
  static const engine::Text* Title(PanelBase& panel) {
    GameObject* title = panel.Object().FindInDescendants("Title");
    return title ? title->GetComponent<engine::Text>() : nullptr;
  }
  // Looks through the button's descendants for "Text" and, like Title, gives null when there is
  // none.
  static const engine::Text* Caption(GameObject& button) {
    GameObject* text = button.FindInDescendants("Text");
    return text ? text->GetComponent<engine::Text>() : nullptr;
  }

  // Checks shared by the English picture and the translated ones. It needs EnterGame's panels and
  // its login, and compares only things that don't depend on the language: that the counters are
  // drawn, the fruit count, the button fills and the board's hidden counters.
  void CheckMainPanel(const Shot& shot) {
    MainPanel& main = *panels->main;
    for (const engine::Text* counter : {main.powerLabel, main.coinLabel, main.dollarLabel, main.fruitLabel})
      ExpectDrawn(shot, counter, 20);
    EXPECT_EQ(main.fruitLabel->GetText(), "4/25");
    ExpectFilled(shot, *main.fruitBtn, Rgb::Of(ui_kit::kPill));
    ExpectFilled(shot, *main.powerAddBtn, Rgb::Of(ui_kit::kPrimary));
    // The board's own counters gave way to the main panel.
    GameObject* hud = app->Scenes().Find("Hud");
    // Passes both when the scene has no such object and when it is there but inactive.
    EXPECT_TRUE(!hud || !hud->ActiveInHierarchy());
  }

  // Members are destroyed in reverse order of declaration: first the checks that work on the app,
  // then the app, and last the folder holding the app's data. Moving the folder below the app
  // would delete the data while the app is still running.
  pegtest::TempFolder folder;
  std::unique_ptr<engine::App> app;
  engine::FakeHttpClient* fake = nullptr;
  std::unique_ptr<screens::ScreenChecks> checks;
  MainPanels* panels = nullptr;
};

// Takes the panels one after another on a single entered game, hiding each before the next opens.
// Each block's trace names its picture, so a failure inside the shared helpers can be placed.
TEST_F(PanelScreens, MainPanelAndItsPanelsOverTheBoard) {
  EnterGame();
  if (HasFatalFailure()) return;
  LanguageManager::Apply(*app, Language::EN);  // the login's country chose German
  {
    SCOPED_TRACE("main.png");
    CheckMainPanel(Photograph("main.png"));
    // The redemption area is there; the lotto's is not, and its door stays hidden.
    EXPECT_TRUE(panels->main->redeemBtn->ActiveInHierarchy());
    // Its door was given no target here, unlike in the language test below.
    EXPECT_FALSE(panels->main->lottoBtn->ActiveInHierarchy());
  }
  {
    SCOPED_TRACE("menu.png");
    MenuPanel& menu = *panels->menu;
    Open(menu);
    Shot shot = Photograph("menu.png");
    ExpectDrawn(shot, Title(menu));
    for (GameObject* button : {menu.shopBtn, menu.fruitsBtn, menu.settingsBtn, menu.contactBtn}) {
      // The fill proves the button is painted and the caption check that its text is legible on
      // top, so a button drawn without its label fails too.
      ExpectFilled(shot, *button, Rgb::Of(ui_kit::kSecondary));
      ExpectDrawn(shot, Caption(*button));
    }
    ExpectDrawn(shot, menu.userLabel, 15);
    Hide(menu);
  }
  {
    SCOPED_TRACE("settings.png");
    SettingsPanel& settings = *panels->settings;
    Open(settings);
    Shot shot = Photograph("settings.png");
    ExpectDrawn(shot, Title(settings));
    ExpectFilled(shot, *settings.soundSwitch->on, Rgb::Of(ui_kit::kPrimary));
    ExpectFilled(shot, *settings.termsBtn, Rgb::Of(ui_kit::kSecondary));
    ExpectDrawn(shot, settings.languageLabel);
    Hide(settings);
  }
  {
    SCOPED_TRACE("shop.png");
    ShopPanel& shop = *panels->shop;
    Open(shop);
    Shot shot = Photograph("shop.png");
    ExpectDrawn(shot, Title(shop));
    ExpectDrawn(shot, shop.nameLabel);
    ExpectFilled(shot, *shop.buyBtn, Rgb::Of(ui_kit::kPrimary));
    for (GameObject* tile : shop.itemTiles) {
      // The tile's own colour is the baseline; only pixels more than 60 away from it count as part
      // of the picture.
      const Rect box = Box(*tile);
      // The ball's picture: coloured pixels in the tile.
      EXPECT_GT(shot.Count(box, [](Rgb c) { return c.Distance(Rgb::Of(ui_kit::kCardLine)) > 60; }), 300)
          << tile->Name() << " " << Describe(box);
    }
    Hide(shop);
  }
  {
    SCOPED_TRACE("fruit.png");
    FruitPanel& fruit = *panels->fruit;
    Open(fruit);
    Shot shot = Photograph("fruit.png");
    ExpectDrawn(shot, fruit.header);
    EXPECT_EQ(fruit.header->GetText(), "4/25");
    const Rgb slotColour = Rgb::Of(ui_kit::kCardLine);
    // A sample of both kinds: from the login string, slots 0, 5 and 24 hold fruit and slot 1 holds
    // none. The last index also covers the end of the grid.
    for (int i : {0, 1, 5, 24}) {
      const Rect box = Box(*fruit.slots[static_cast<std::size_t>(i)]);
      const int coloured = shot.Count(box, [&](Rgb c) { return c.Distance(slotColour) > 60; });
      // The scene decides which expectation applies, and the pixels must agree with it. The gap
      // between the limits is deliberate in effect: a count of 300 fails either way, so a
      // half-drawn fruit can't pass as collected or as empty.
      if (fruit.slots[static_cast<std::size_t>(i)]->FindChild("Picture")->ActiveInHierarchy())
        EXPECT_GT(coloured, 400) << "slot " << i + 1 << " shows no fruit";
      else
        EXPECT_LT(coloured, 200) << "slot " << i + 1 << " shows a fruit not collected";
    }
    Hide(fruit);
  }
  {
    SCOPED_TRACE("token2x.png");
    Token_2x_Panel& offer = *panels->token2x;
    Open(offer);
    Shot shot = Photograph("token2x.png");
    ExpectDrawn(shot, Title(offer));
    ExpectFilled(shot, *offer.addBtn, Rgb::Of(ui_kit::kPrimary));
    ExpectDrawn(shot, Caption(*offer.addBtn));
    Hide(offer);
  }
}

// The system panels speak the player's language too (Russian here).
TEST_F(PanelScreens, ASystemPanelInRussian) {
  EnterGame();
  if (HasFatalFailure()) return;
  SystemPanels::Build(*app);  // as the launch does, with the labels the composition root localizes
  app->AdvanceFrames(1);
  // The language changes after the panels were built, so their existing labels have to follow it.
  LanguageManager::Apply(*app, Language::RUS);
  SystemPanels::OpenNetWorkError(*app);
  // The panel was not opened through Open(), so the wait for its pop-in is needed here.
  Run(0.8);
  PanelBase& panel = *SystemPanel::Instance(*app)->netWorkErrorPanel;
  Shot shot = Photograph("system_ru.png");
  ExpectDrawn(shot, Title(panel));
  EXPECT_EQ(Title(panel)->GetText(), LanguageManager::Text(*app, "string_network_error"));
  // The comparison above would also hold if the lookup itself returned the English text; this line
  // rules that out.
  EXPECT_NE(Title(panel)->GetText(), "Network error");
  const engine::Text* retry = Caption(*panel.Object().FindInDescendants(NetWorkErrorPanel::kRetryButtonName));
  ExpectDrawn(shot, retry, 15);
  EXPECT_EQ(retry->GetText(), "Повторить");
}

TEST_F(PanelScreens, TheMainPanelInGermanJapaneseAndUkrainian) {
  EnterGame();
  if (HasFatalFailure()) return;
  // Every door open, so their captions show; a ball spent, so the countdown shows.
  for (MainPanel::Door door : {MainPanel::Door::Redeem, MainPanel::Door::Lotto, MainPanel::Door::Dial,
                               MainPanel::Door::Xmas}) {
    // A door shows only with a target and its group's permission, so both are set; the empty
    // callback is enough because nothing is tapped.
    panels->SetDoor(door, [] {});
    panels->main->AllowDoor(door, true);
  }
  ASSERT_TRUE(PlayerDataServer::GetStateMachine(*app)->CostBall());
  // The label is brought up to date through the event, after the ball is spent.
  EventCenter::Get(*app).Dispatch(GEventId::kRefreshPower);
  MainPanel& main = *panels->main;
  const std::pair<Language, const char*> languages[] = {
      {Language::GER, "de"}, {Language::JP, "ja"}, {Language::UA, "uk"}};
  for (auto [language, tag] : languages) {
    SCOPED_TRACE(tag);
    LanguageManager::Apply(*app, language);
    // Lets the changed texts be laid out and drawn before the picture is taken.
    app->AdvanceFrames(2);
    Shot shot = Photograph(std::string("main_") + tag + ".png");
    CheckMainPanel(shot);
    // Only the translated words and the colon are compared, since the time behind them keeps
    // running.
    EXPECT_EQ(main.powerLeftLabel->GetText().rfind(LanguageManager::Text(*app, "string_nextin") + ":", 0), 0u)
        << main.powerLeftLabel->GetText();
    ExpectDrawn(shot, main.powerLeftLabel, 15);
    for (GameObject* door : {main.redeemBtn, main.lottoBtn, main.dialBtn, main.xmasBtn}) {
      const engine::Text* caption = Caption(*door);
      ASSERT_NE(caption, nullptr);
      // A caption that still begins with "string_" is a raw text key, which means the language has
      // no entry for it.
      EXPECT_NE(caption->GetText().rfind("string_", 0), 0u) << caption->GetText();
      ExpectDrawn(shot, caption, 10);
    }
  }
}

}  // namespace
