// The SDK's screens in a real window under Xvfb (software renderer, scripted
// server): the stand-in's rewarded video with its countdown and close button,
// and the ball offer of a group-B player. Each picture is checked for what
// must be on it and kept in the artifacts folder.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>

#include "client/data/game_config.h"
#include "client/data/player_data.h"
#include "client/net/net_clock.h"
#include "client/net/player_data_server.h"
#include "client/sdk/ad_manager.h"
#include "client/sdk/ad_overlay.h"
#include "client/framework/panel_mgr.h"
#include "client/sdk/ad_panel.h"
#include "client/sdk/facebook_panels.h"
#include "client/sdk/native_stand_in.h"
#include "client/sdk/sdk_manager.h"
#include "engine/app/app.h"
#include "engine/http/fake_http_client.h"
#include "engine/http/http_service.h"
#include "engine/render/render_service.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "tests/e2e/screens_shot.h"
#include "tests/net/net_fixture.h"
#include "tests/support/real_window.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::GameObject;
using engine::Rect;
using screens::Rgb;
using screens::Shot;

class SdkScreens : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test uses the app pointer while
    // it is still null.
    if (!pegtest::UseRealWindow()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    engine::AppOptions options = folder.AppOptions(/*seed=*/5);
    // The shared options are for a headless app, but these tests judge pixels and need frames that
    // are really drawn. The fixed seed keeps the pictures comparable between runs.
    options.headless = false;
    app = std::make_unique<engine::App>(options);
    // The scripted backend goes in before the SDK is started, so that requests made from then on
    // meet the catch-all reply instead of a network.
    auto& fake = app->Get<engine::HttpService>().SetBackend(std::make_unique<engine::FakeHttpClient>());
    fake.OnMatch([](const engine::HttpRequest&) { return true; }).Reply(200, nettest::Envelope(Json::object()));
    ClientSettings settings = nettest::TestSettings();
    PlayerData::Setup(*app, {settings.SaveSecretOf(), [] { return 20260101; }});
    GameConfig::Apply(*app, settings);
    // The server time is a fixed start plus the app's own running time, rounded to the nearest
    // second, so it moves with the app and not with the machine's date.
    NetClock::Of(*app).SetSource([this] { return nettest::kClockStart + std::llround(app->Time().RealTime()); });
    grabber = std::make_unique<screens::FrameGrabber>(*app);
    // Started last, when the settings, player data and clock it may rely on are in place.
    SDKManager::Get(*app).Start();
  }

  Shot Photograph(const std::string& name) {
    const std::string path = (screens::ArtifactDir() / name).string();
    // The checks here are EXPECT, because ASSERT returns without a value and cannot be used in a
    // function that returns a Shot. The picture is judged from the saved file, so what is kept as
    // an artifact is what was tested.
    EXPECT_TRUE(grabber->Grab(path)) << "could not save " << path;
    std::cout << "screenshot: " << path << std::endl;
    Shot shot = screens::LoadPng(path);
    EXPECT_EQ(shot.width, 720) << path;
    EXPECT_EQ(shot.height, 1280) << path;
    return shot;
  }
  Rect BoxOf(const GameObject& object) {
    // The output size is taken from the render backend, so the box is in pixels of the picture and
    // can be compared with it directly.
    return screens::ScreenRectOf(object, app->Get<engine::RenderService>().Backend().OutputSize());
  }
  GameObject& Find(GameObject& root, const std::string& name) {
    GameObject* found = root.FindInDescendants(name);
    EXPECT_NE(found, nullptr) << "no \"" << name << "\" below " << root.Name();
    // A missing object has already failed the test at this point. Returning the root lets the
    // remaining checks run without following a null pointer.
    return found ? *found : root;
  }
  /// The share of the box's pixels near `colour`.
  static double Share(const Shot& shot, Rect box, Rgb colour, int tolerance = 12) {
    const int hits = shot.Count(box, [&](Rgb c) { return c.Near(colour, tolerance); });
    // An empty box gives 0 instead of a division by zero, and so fails the minimum it is compared
    // with. For example, 300 matching pixels in a box of 20 by 30 give 0.5.
    return box.w * box.h > 0 ? hits / double(box.w * box.h) : 0;
  }
  /// Text ink of `label` drawn inside its box.
  void ExpectInk(const Shot& shot, GameObject& object) {
    const auto* text = object.GetComponent<engine::Text>();
    // ASSERT leaves only this helper; the calling test goes on with its next check.
    ASSERT_NE(text, nullptr) << object.Name();
    const Rgb ink = Rgb::Of(text->GetColor());
    // Smoothed letter edges blend with what lies behind them, so the colour may be further off
    // than in Share, and a handful of matching pixels is enough. A text that is set but hidden or
    // covered does not reach them.
    EXPECT_GE(shot.Count(BoxOf(object), [&](Rgb c) { return c.Near(ink, 40); }), 15)
        << object.Name() << " \"" << text->GetText() << "\" is not drawn";
  }

  // Members are destroyed in reverse order: the grabber before the app it was built on, and the
  // app before the folder holding its data.
  pegtest::TempFolder folder;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<screens::FrameGrabber> grabber;
};

TEST_F(SdkScreens, TheRewardedVideoCoversTheScreenWithItsCountdownAndCloseButton) {
  // The overlay is installed before the video is asked for, so that it is there to draw it.
  AdOverlay& overlay = AdOverlay::Install(*app);
  AdManager::Get(*app).PlayRewardVideo(AdType::SpanVideo);
  app->Advance(1.2);
  Shot shot = Photograph("advert.png");
  GameObject& root = overlay.Object();
  GameObject& card = Find(root, "AdCard");
  EXPECT_GT(Share(shot, BoxOf(card), Rgb::Hex(0xFDF6E3)), 0.3) << "the advert card is not drawn";
  EXPECT_GT(Share(shot, BoxOf(Find(root, "AdBall")), Rgb::Hex(0xF1C40F)), 0.5) << "the advert's picture is missing";
  GameObject& countdown = Find(root, "AdCountdown");
  // This text belongs to the 1.2 seconds advanced above; changing that time can change the number.
  // GetText checks the wording and ExpectInk that it reached the screen.
  EXPECT_EQ(countdown.GetComponent<engine::Text>()->GetText(), "Reward in 4 s");
  ExpectInk(shot, countdown);
  EXPECT_GT(Share(shot, BoxOf(Find(root, AdOverlay::kCloseButtonName)), Rgb::Hex(0x7F8C8D)), 0.3)
      << "the close button is not drawn";
  // Outside the card the board is dimmed to near black.
  EXPECT_LE(shot.At({10, 10}).Distance(Rgb{0, 0, 0}), 40);

  // Closing it now forfeits the reward.
  NativeStandIn::Get(*app).CloseVideo();
  // The frames let the close reach both the manager and the overlay. The screen is hidden rather
  // than removed, so it can still be found by name.
  app->AdvanceFrames(2);
  EXPECT_FALSE(AdManager::Get(*app).isComplete());
  EXPECT_FALSE(Find(root, AdOverlay::kScreenName).ActiveSelf());
}

TEST_F(SdkScreens, TheBallOfferOfAGroupBPlayerShowsBallsJackpotAndVideoButton) {
  Json data = nettest::LoginData();
  // The count is set as a string and the group tag added before SetLoginData, so the offer is
  // built from them when it opens.
  data["game_info"]["opportunity_ad_ball"] = "29";
  data["abtest_tags"] = {{"new_ball_ad", "B"}};
  PlayerDataServer::Instance(*app)->SetLoginData(data);
  AdPanel& panel = AdPanel::Get(*app);
  AdPanel::Open(*app);
  app->Advance(1.0);
  Shot shot = Photograph("ball_offer.png");
  GameObject& card = Find(panel.Object(), "Card");
  // The share asked for is low because the card's own contents cover much of its colour.
  EXPECT_GT(Share(shot, BoxOf(card), Rgb::Hex(0xFFF6D5)), 0.2) << "the offer's card is not drawn";
  EXPECT_GT(Share(shot, BoxOf(*panel.notOranicBtn), Rgb::Hex(0x27AE60)), 0.3) << "the video button is not drawn";
  EXPECT_EQ(panel.ballCount->GetText(), "40");
  // Checking the ink as well catches a label that holds the right text but is not drawn.
  ExpectInk(shot, panel.ballCount->Object());
  ExpectInk(shot, panel.freeChances->Object());
  EXPECT_EQ(panel.jackpotCount->GetText(), "0/18");
  ExpectInk(shot, panel.jackpotCount->Object());
  EXPECT_GT(Share(shot, BoxOf(*panel.ballUpBadge), Rgb::Hex(0xE74C3C)), 0.3) << "the ball-up badge is not drawn";
}

TEST_F(SdkScreens, TheFacebookInvitationAndTheSwitchOfferAreReadable) {
  FacebookPanels& panels = FacebookPanels::Get(*app);
  PanelMgr::OpenPanel(*panels.invitation);
  // A second of running lets the panel finish opening before it is photographed.
  app->Advance(1.0);
  Shot invitation = Photograph("facebook_prompt.png");
  GameObject& card = Find(panels.invitation->Object(), "Card");
  EXPECT_GT(Share(invitation, BoxOf(card), Rgb::Hex(0xFFFFFF)), 0.3) << "the invitation's card is not drawn";
  GameObject& go = Find(panels.invitation->Object(), FBLoginTipsDialog::kGoButtonName);
  EXPECT_GT(Share(invitation, BoxOf(go), Rgb::Hex(0x1877F2)), 0.3) << "the Facebook button is not drawn";
  ExpectInk(invitation, Find(card, "Title"));
  ExpectInk(invitation, Find(go, "Text"));

  // The invitation is hidden first so that it does not appear in the second picture, and the
  // account's details are set before the offer opens. The label shows the second argument, "1002",
  // behind "ID:".
  PanelMgr::HidePanel(*panels.invitation);
  panels.switchOffer->SetOldCountInfo("token", "1002");
  PanelMgr::OpenPanel(*panels.switchOffer);
  app->Advance(1.0);
  Shot offer = Photograph("facebook_switch.png");
  EXPECT_EQ(panels.switchOffer->idLabel->GetText(), "ID:1002");
  ExpectInk(offer, panels.switchOffer->idLabel->Object());
  EXPECT_GT(Share(offer, BoxOf(Find(panels.switchOffer->Object(), FBLoginTipsPanel::kYesButtonName)),
                  Rgb::Hex(0x1877F2)),
            0.3)
      << "the switch button is not drawn";
}

}  // namespace
