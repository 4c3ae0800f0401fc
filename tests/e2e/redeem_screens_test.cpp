// The redemption area in a real window under Xvfb (software renderer, scripted
// server): the catalogue, the wallet's details form, the code entry and the
// history, each checked for its card and its contents and kept as
// redeem_catalogue.png, redeem_wallet.png, redeem_code.png and redeem_history.png.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>

#include "client/data/game_config.h"
#include "client/data/player_data.h"
#include "client/framework/panel_mgr.h"
#include "client/i18n/language_manager.h"
#include "client/launch/mo_launch.h"
#include "client/net/net_clock.h"
#include "client/net/player_data_server.h"
#include "client/redeem/at_pay_panels.h"
#include "client/redeem/redeem_area.h"
#include "client/redeem/redeem_history_panel.h"
#include "client/redeem/redeem_panels.h"
#include "engine/app/app.h"
#include "engine/http/fake_http_client.h"
#include "engine/http/http_service.h"
#include "engine/render/render_service.h"
#include "engine/scene/game_object.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "tests/e2e/screens_shot.h"
#include "tests/e2e/window_game_test.h"
#include "tests/net/net_fixture.h"
#include "tests/support/real_window.h"
#include "tests/support/temp_folder.h"

namespace {

using screens::Rgb;
using screens::Shot;

// Runs the redemption panels against scripted server replies and checks each picture by counting
// pixels. Enter scripts the replies, starts the launch and waits for the board; a test then opens
// a panel, fills in what it needs and calls Photograph, which checks the card. The Shot it returns
// goes to ExpectDrawn, which looks for non-white pixels in one widget's rect. Replies have to be
// scripted before the step that requests them, and a finished panel is hidden before some of the
// later ones open.
Json Item(const char* id, const char* name, const char* inType, const char* inAmount, const char* icon,
          const char* outAmount, const char* amount = "") {
  return {{"id", id},          {"name", name},          {"out_type", "1"},  {"out_amount", outAmount},
          {"in_type", inType}, {"in_amount", inAmount}, {"amount", amount}, {"rank", "1"},
          {"currency", "USD"}, {"exchange_all", "0"},   {"icon", icon}};
}

class RedeemScreens : public WindowGameTest {
 protected:
  /// Logs in through the real launch and enters the board.
  RedeemArea& Enter() {
    On("upgrade/check").Reply(200, nettest::Envelope({{"upgrade", 0}}));
    Json login = nettest::LoginData("guest-tok");
    // Replaces the balance in the stock login data. The Polish test reads these chips back on the
    // hub as "16,000,000 żetonów".
    login["balance"] = {{"money", 120.5}, {"chips", 16'000'000}};
    On("user/guest").Reply(200, nettest::Envelope(login));
    On("support/idfa_appsflyer_id").Reply(200, nettest::Envelope(Json::object()));
    // Three items have in_type "1" and two have "2". The first test relies on this split: it
    // expects three cells in the dollar list, and a first coin tier of "5M", matching item 4's
    // in_amount of 5000000.
    Json cash = Json::array({Item("1", "Paypal Payment", "1", "100", "PAYPAL", "10"),
                             Item("2", "Amazon Gift Card", "1", "100", "AMAZON", "10"),
                             Item("3", "Zorbo Wallet", "1", "50", "ZORBO", "5", "100"),
                             Item("4", "Paypal Payment", "2", "5000000", "PAYPAL", "5"),
                             Item("7", "KIEVSTAR", "2", "10000000", "KIEVSTAR", "3")});
    On("configs").Reply(200, nettest::Envelope({{"cash", cash}}));
    On("message/list").Reply(200, nettest::Envelope(Json::array()));
    // Held, so a sync request stays unanswered while the pictures are taken.
    On("sync/sync").Hold();
    app->Get<MoLaunch>().Start();
    // Stops as soon as the board is entered. The limit of 900 frames turns a stuck launch into a
    // failed expectation instead of an endless loop.
    for (int i = 0; i < 900 && !app->Get<MoLaunch>().IsEntered(); ++i) app->AdvanceFrames(1);
    EXPECT_TRUE(app->Get<MoLaunch>().IsEntered()) << "the board never came";
    app->AdvanceFrames(10);
    RedeemArea* area = RedeemArea::Of(*app);
    EXPECT_NE(area, nullptr);
    return *area;
  }

  /// Grabs the next frame and checks the panel's card is drawn white where it stands.
  Shot Photograph(const std::string& name, PanelBase& panel) {
    // Grab runs one more frame itself, so the picture shows the frame after these three.
    app->AdvanceFrames(3);
    const std::string path = (screens::ArtifactDir() / name).string();
    EXPECT_TRUE(grabber->Grab(path)) << "could not save " << path;
    std::cout << "screenshot: " << path << std::endl;
    Shot shot = screens::LoadPng(path);
    // LoadPng returns an empty Shot when the file can't be read, so a failed grab also shows up
    // here as width 0.
    EXPECT_EQ(shot.width, 720) << path;
    const engine::Rect card = screens::ScreenRectOf(*panel.Object().FindChild("Card"), Output());
    const int white = shot.Count(card, [](Rgb c) { return c.Near(Rgb{255, 255, 255}, 4); });
    // Labels, fields and cells cover part of the card, so only 30% of it has to be white. A
    // 600x1000 card, for example, needs more than 180000 white pixels.
    EXPECT_GT(white, int(card.w * card.h * 0.3f)) << name << ": the card is not drawn at " << screens::Describe(card);
    return shot;
  }
  /// Something other than the card's white is drawn inside `object`'s rect (a label, a field, a cell).
  void ExpectDrawn(const Shot& shot, const engine::GameObject& object, int minPixels) {
    const engine::Rect box = screens::ScreenRectOf(object, Output());
    // A pixel counts as drawn once any channel is 230 or lower, since 255 - 24 = 231 is still near
    // white. Count clips the box to the picture, so parts beyond the window add nothing.
    const int drawn = shot.Count(box, [](Rgb c) { return !c.Near(Rgb{255, 255, 255}, 24); });
    EXPECT_GE(drawn, minPixels) << object.Name() << " is not drawn in " << screens::Describe(box);
  }

};

TEST_F(RedeemScreens, CatalogueWalletFormCodeEntryAndHistory) {
  RedeemArea& area = Enter();
  PlayerDataServer::Instance(*app)->facebookID = "fb-1";

  area.OpenHub();
  area.OpenList("dollar");
  // Stops the test on a wrong count, because cells[0] is indexed further down.
  ASSERT_EQ(area.list->cells.size(), 3u);
  {
    SCOPED_TRACE("redeem_catalogue.png");
    const Shot shot = Photograph("redeem_catalogue.png", *area.list);
    for (RedeemCardCell* cell : area.list->cells) ExpectDrawn(shot, cell->Object(), 2000);
    ExpectDrawn(shot, area.list->balanceLabel->Object(), 100);
  }
  area.list->SwitchTab("coin");
  EXPECT_EQ(area.list->tierLabels[0]->GetText(), "5M");

  PlayerDataServer::Instance(*app)->atPayEmail = "olena@example.com";
  area.OpenWalletDetails();
  AtPayEnterInfoPanel& info = *area.atPayEnterInfo;
  info.firstName->SetText("Olena");
  info.lastName->SetText("Shevchenko");
  {
    SCOPED_TRACE("redeem_wallet.png");
    const Shot shot = Photograph("redeem_wallet.png", info);
    ExpectDrawn(shot, info.firstName->Object(), 300);
    ExpectDrawn(shot, info.month->Object(), 300);
    ExpectDrawn(shot, info.year->Object(), 300);
  }
  // Hidden so that the form can't cover the code entry in the next picture.
  PanelMgr::HidePanel(info);

  area.verify->StartVerify("501234567", area.list->cells[0]->item, "501234567");
  area.verify->inputObj->SetText("123456");
  {
    SCOPED_TRACE("redeem_code.png");
    const Shot shot = Photograph("redeem_code.png", *area.verify);
    ExpectDrawn(shot, area.verify->inputObj->Object(), 200);
    ExpectDrawn(shot, area.verify->desc->Object(), 200);
  }
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test; whatever follows the bracket is left unchecked.
  EXPECT_EQ(area.verify->resend->GetText().rfind("Resend(", 0), 0u) << area.verify->resend->GetText();
  PanelMgr::HidePanel(*area.verify);

  Json history = Json::array(
      {Json{{"name", "KIEVSTAR"}, {"out_amount", "3"}, {"freeze_type", 2}, {"freeze_amount", "10000000"},
            {"status", "3"}, {"address", "501234567"}, {"created_at", "2026-12-20 09:12:00"}},
       Json{{"name", "Paypal Payment"}, {"out_amount", "10"}, {"freeze_type", 1}, {"freeze_amount", "100.00"},
            {"status", "1"}, {"address", "olena@example.com"}, {"created_at", "2026-12-24 18:40:00"}}});
  // Scripted before OpenHistory so the reply is ready when the panel asks for it. The frames
  // advanced afterwards give it time to arrive and become cells.
  On("cash/history").Reply(200, nettest::Envelope(history));
  area.OpenHistory();
  app->AdvanceFrames(4);
  ASSERT_EQ(area.history->cells.size(), 2u);
  {
    SCOPED_TRACE("redeem_history.png");
    const Shot shot = Photograph("redeem_history.png", *area.history);
    for (RedeemHistoryCell* cell : area.history->cells) ExpectDrawn(shot, cell->Object(), 2000);
  }
  // The message is evaluated only when the expectation fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(fake->Unmatched().empty()) << "an unscripted request: " << fake->Unmatched().front().url;
}

// The area reads in the player's language: the hub and the wallet's form in Polish.
TEST_F(RedeemScreens, TheHubAndTheWalletFormInPolish) {
  RedeemArea& area = Enter();
  PlayerDataServer::Instance(*app)->facebookID = "fb-1";
  // Applied after the board is entered but before the hub opens, so both panels are opened with
  // Polish already set.
  LanguageManager::Apply(*app, Language::PL);
  area.OpenHub();
  {
    SCOPED_TRACE("redeem_hub_pl.png");
    const Shot shot = Photograph("redeem_hub_pl.png", *area.hub);
    for (const char* button : {"BtnDollar", "BtnToken", "BtnFruit", "BtnHistory"}) {
      engine::GameObject* object = area.hub->Object().FindInDescendants(button);
      ASSERT_NE(object, nullptr) << button;
      const engine::Text* caption = object->FindChild("Text")->GetComponent<engine::Text>();
      // npos means "string_" occurs nowhere in the caption. Only BtnHistory has its exact wording
      // compared, below.
      EXPECT_EQ(caption->GetText().find("string_"), std::string::npos) << button;
      ExpectDrawn(shot, caption->Object(), 100);
    }
    EXPECT_EQ(area.hub->Object().FindInDescendants("BtnHistory")->FindChild("Text")->GetComponent<engine::Text>()->GetText(),
              "Historia");
    EXPECT_EQ(area.hub->coinLabel->GetText(), "16,000,000 żetonów");
  }
  PanelMgr::HidePanel(*area.hub);
  PlayerDataServer::Instance(*app)->atPayEmail = "olena@example.com";
  area.OpenWalletDetails();
  AtPayEnterInfoPanel& info = *area.atPayEnterInfo;
  {
    SCOPED_TRACE("redeem_wallet_pl.png");
    const Shot shot = Photograph("redeem_wallet_pl.png", info);
    // No name is typed in this test, so the field is still empty and its placeholder is the text
    // to check.
    const engine::Text& placeholder = *info.firstName->Object().FindChild("Placeholder")->GetComponent<engine::Text>();
    EXPECT_EQ(placeholder.GetText(), "Imię");
    ExpectDrawn(shot, info.firstName->Object(), 200);
  }
}

}  // namespace
