// The redemption panels headless against a scripted server: tiers and
// balances, routing, the address and code entries, the wallet's states, the
// history, and the gift and return panels crediting once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/data/player_config.h"
#include "client/data/player_currency.h"
#include "client/framework/toast.h"
#include "client/i18n/language_manager.h"
#include "client/launch/redeem_entrance.h"
#include "client/net/player_data_server.h"
#include "client/redeem/at_pay_panels.h"
#include "client/redeem/redeem_area.h"
#include "client/redeem/redeem_history_panel.h"
#include "client/redeem/redeem_panels.h"
#include "client/sdk/facebook_panels.h"
#include "client/sdk/inter_ad_manager.h"
#include "client/ui/fruit_panel.h"
#include "client/ui/main_panels.h"
#include "client/ui/menu_panel.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "tests/net/net_fixture.h"

namespace {

using nettest::Envelope;
using ::testing::HasSubstr;

// Amounts travel as text, as in the server's catalogue. An in_type of "1" puts the item on the
// dollar tab and "2" on the token tab; amount is the stock, and may be empty.
Json Item(const char* id, const char* name, const char* inType, const char* inAmount, const char* icon,
          const char* outAmount = "10", const char* amount = "") {
  return {{"id", id},       {"name", name},         {"out_type", "1"}, {"out_amount", outAmount},
          {"in_type", inType}, {"in_amount", inAmount}, {"amount", amount}, {"rank", "1"},
          {"currency", "USD"}, {"exchange_all", "0"}, {"icon", icon}};
}

class RedeemTest : public nettest::NetTest {
 protected:
  // The config gets its catalogue before the redeem area is installed and fetched. The counting
  // callback must be set after Install, because Install wires that callback itself and would
  // overwrite the counter. The reply for message/mark is scripted here since the return and gift
  // panels both send that request.
  RedeemTest() {
    // Items 4 and 5 share the token price 15000000 and so form one tier with two cells, while item
    // 7 forms the second tier. Item 3 has a stock of "0" and item 5 one of "100".
    Json cash = Json::array({Item("1", "Paypal Payment", "1", "100", "PAYPAL"),
                             Item("3", "Zorbo Wallet", "1", "50", "ZORBO", "5", "0"),
                             Item("4", "Paypal Payment", "2", "15000000", "PAYPAL", "5"),
                             Item("5", "Zorbo Wallet", "2", "15000000", "ZORBO", "5", "100"),
                             Item("7", "KIEVSTAR", "2", "3000000", "KIEVSTAR", "3")});
    PlayerConfig::Instance(app)->Init({{"cash", cash}}, false);
    Server().SetLoginData(nettest::LoginData());
    redeem_entrance::Install(app);
    area = RedeemArea::Of(app);
    area->openFacebookLogin = [this] { ++facebookLogins; };
    On("message/mark").Reply(200, Envelope(Json::object()));
    app.AdvanceFrames(1);
  }

  // ASSERT_NE leaves just this helper, so a missing button fails the test but the calling test
  // runs on to its next line.
  static void Click(engine::Component& panel, const char* button) {
    engine::GameObject* object = panel.Object().FindInDescendants(button);
    ASSERT_NE(object, nullptr) << button;
    object->GetComponent<engine::Button>()->HandleClick();
  }
  std::string Tip() {
    // The main panels' toast shows the tips.
    engine::GameObject* text = MainPanels::Find(app)->toast->Object().FindInDescendants(Toast::kTextName);
    return text->GetComponent<engine::Text>()->GetText();
  }
  // Both balances are passed together, so Money(100, 0) also hands over zero tokens.
  void Money(float dollars, int tokens) {
    PlayerCurrency::UpdateDollarFromServer(app, dollars);
    PlayerCurrency::UpdateCoinFromServer(app, tokens);
  }
  // Looks the item up in the config at the time of the call and returns a copy, so a later call
  // sees a stock changed by a reply. An unknown id gives a default CashItem.
  CashItem Catalogue(const std::string& id) {
    for (const CashItem& item : PlayerConfig::Instance(app)->cashConfig)
      if (item.id == id) return item;
    return {};
  }
  /// The form of the last request to `path`.
  Json LastForm(std::string_view path) {
    // A path that was not requested gives a null Json, because back() on an empty list is
    // undefined.
    const auto sent = Sent(path);
    return sent.empty() ? Json() : nettest::FormOf(sent.back());
  }

  RedeemArea* area = nullptr;
  int facebookLogins = 0;
};

TEST_F(RedeemTest, TierButtonsShowTheirPriceInMillionsAndAMissingTierShowsNothing) {
  // The list opens on the first tier: 15000000 divided by a million shows as 15M, and its two
  // cells are items 4 and 5.
  area->OpenList("coin");
  RedeemListPanel& list = *area->list;
  EXPECT_EQ(list.tierLabels[0]->GetText(), "15M");
  EXPECT_EQ(list.tierLabels[1]->GetText(), "3M");
  ASSERT_EQ(list.cells.size(), 2u);
  EXPECT_EQ(list.cells[0]->price->GetText(), "15M");
  EXPECT_EQ(list.cells[1]->stock->GetText(), "100 left");
  // The catalogue has just two token prices, so index 3 has no tier behind it and the cells must
  // be cleared, not left over from the tier before.
  list.SelectTier(3);
  EXPECT_TRUE(list.cells.empty());
  list.SwitchTab("dollar");
  ASSERT_EQ(list.cells.size(), 2u);
  // A dollar cell shows what is paid out, 10 for item 1, not the 100 it costs; a token cell shows
  // the cost.
  EXPECT_EQ(list.cells[0]->price->GetText(), "$10");
  EXPECT_TRUE(list.dollarHeader->ActiveSelf());
  EXPECT_FALSE(list.coinHeader->ActiveSelf());
}

TEST_F(RedeemTest, APlayerWithoutFacebookAndAHundredDollarsIsSentToTheFacebookLogin) {
  area->OpenHub();
  // Exactly 100 already counts as reaching the limit. Both doors are tried, so the counter must
  // stand at 2 with the list still closed.
  Money(100, 0);
  Click(*area->hub, "BtnDollar");
  Click(*area->hub, "BtnToken");
  EXPECT_EQ(facebookLogins, 2);
  EXPECT_FALSE(area->list->isShow);
  // One cent below the hundred dollars, and one token below the 15000000 tier, the same button
  // opens the list and the counter stays at 2.
  Money(99.99f, 14'999'999);
  Click(*area->hub, "BtnToken");
  EXPECT_EQ(facebookLogins, 2);
  EXPECT_TRUE(area->list->isShow);
  // With a Facebook id the balance no longer matters. The pressed cell costs 15000000 tokens and
  // the player has none, yet the card opens: the balance is checked by the card's BtnRedeem.
  Server().facebookID = "fb-1";
  Money(500, 0);
  area->list->cells[0]->OnPress();
  EXPECT_EQ(facebookLogins, 2);
  EXPECT_TRUE(area->card->isShow);
}

TEST_F(RedeemTest, TheFacebookRequirementOpensTheAdsFacebookLoginPanel) {
  redeem_entrance::Install(app);  // the game's own wiring, not the counter above
  area->OpenHub();
  Money(100, 0);
  Click(*area->hub, "BtnDollar");
  EXPECT_TRUE(FacebookPanels::Get(app).loginPanel->isShow);
  EXPECT_FALSE(area->list->isShow);
}

TEST_F(RedeemTest, TheDetailRefusesWhatTheBalanceCannotPay) {
  Server().facebookID = "fb-1";
  // Both balances fall short: 3000000 - 2500000 leaves 500000 tokens missing for item 7, and 100 -
  // 2.50 leaves 97.50 dollars for item 1. The tips must name those differences.
  Money(2.5f, 2'500'000);
  area->OpenCard(Catalogue("7"));
  EXPECT_THAT(area->card->desc->GetText(), ::testing::StartsWith("Будь ласка"));
  Click(*area->card, "BtnRedeem");
  EXPECT_THAT(Tip(), HasSubstr("500000"));
  area->OpenCard(Catalogue("1"));
  Click(*area->card, "BtnRedeem");
  EXPECT_THAT(Tip(), HasSubstr("97.50"));
  // The refusal comes before the item is routed, so neither entry panel may have opened.
  EXPECT_FALSE(area->phone->isShow);
  EXPECT_FALSE(area->account->isShow);
}

TEST_F(RedeemTest, AWalletItemOutOfStockIsRestocking) {
  Server().facebookID = "fb-1";
  area->OpenList("dollar");
  // The second dollar cell is item 3 with stock "0". It is stopped at the press, before a card
  // opens; an empty stock, as item 4 has, does not stop it.
  area->list->cells[1]->OnPress();
  EXPECT_FALSE(area->card->isShow);
  EXPECT_THAT(Tip(), HasSubstr("Restocking"));
}

TEST_F(RedeemTest, APayPalPaymentGoesWithTheAddressAndTheVerifiedPhone) {
  Money(150, 0);
  // The card is opened directly, so the hub's Facebook check is passed by although 150 dollars are
  // above its limit and no id is set.
  area->OpenCard(Catalogue("1"));
  Click(*area->card, "BtnRedeem");
  ASSERT_TRUE(area->account->isShow);
  area->account->first->SetText("me@example.com");
  area->account->second->SetText("you@example.com");
  Click(*area->account, "BtnRedeem");
  // A mismatch must hold the flow at this panel; the phone panel opens after both entries are
  // equal.
  EXPECT_EQ(Tip(), "The two entries must match.");
  area->account->second->SetText("me@example.com");
  Click(*area->account, "BtnRedeem");
  ASSERT_TRUE(area->phone->isShow);

  On("cash/bind_phone/start").Reply(200, Envelope(Json::object()));
  area->phone->inputObj->SetText("2025550101");
  Click(*area->phone, "BtnSendCode");
  // The button is off from the click until the reply arrives in the frames below, which keeps a
  // second click from asking for another code. It must be on again afterwards.
  EXPECT_FALSE(area->phone->SendEnabled());
  app.AdvanceFrames(2);
  // The number goes out with the account's country code in front, and the commit below must repeat
  // the same full number together with the code.
  const std::string phone = Account().countryCode + "2025550101";
  EXPECT_EQ(LastForm("cash/bind_phone/start")["phone"], phone);
  ASSERT_TRUE(area->verify->isShow);
  EXPECT_TRUE(area->phone->SendEnabled());

  // The new balance comes from the reply: 50 is what remains of 150 after the price of 100.
  On("cash/apply/commit").Reply(200, Envelope({{"balance", {{"money", 50}, {"chips", 0}}}}));
  area->verify->inputObj->SetText("123456");
  Click(*area->verify, "BtnVerify");
  app.AdvanceFrames(2);
  const Json form = LastForm("cash/apply/commit");
  EXPECT_EQ(form["cash_id"], "1");
  EXPECT_EQ(form["phone"], phone);
  EXPECT_EQ(form["code"], "123456");
  // The address was typed two panels earlier and has to be carried through the phone and code
  // panels to this request.
  EXPECT_EQ(form["address"], "me@example.com");
  EXPECT_TRUE(area->success->isShow);
  EXPECT_FALSE(area->verify->isShow);
  EXPECT_FALSE(area->card->isShow);
  EXPECT_EQ(PlayerCurrency::GetDollar(app), 50);
}

TEST_F(RedeemTest, ATopUpIsSubmittedWithTheNumberAsItsAddressAndAWrongCodeSaysSo) {
  // Ten million tokens cover the price of 3000000, so the card leads straight to the phone panel
  // without an account entry.
  Money(0, 10'000'000);
  area->OpenCard(Catalogue("7"));
  Click(*area->card, "BtnRedeem");
  ASSERT_TRUE(area->phone->isShow);
  On("cash/bind_phone/start").Reply(200, Envelope(Json::object()));
  area->phone->inputObj->SetText("501234567");
  Click(*area->phone, "BtnSendCode");
  app.AdvanceFrames(2);
  // HTTP still answers 200; the failure is the number inside the envelope, so the panel must look
  // there and not at the status.
  On("cash/apply/commit").Reply(200, Envelope(Json::object(), 1105));
  area->verify->inputObj->SetText("000000");
  Click(*area->verify, "BtnVerify");
  app.AdvanceFrames(2);
  // The address is the number as typed, without the country code.
  EXPECT_EQ(LastForm("cash/apply/commit")["address"], "501234567");
  EXPECT_EQ(Tip(), "Please enter a valid code.");
  // The panel stays open so that the player can try another code.
  EXPECT_TRUE(area->verify->isShow);
}

TEST_F(RedeemTest, TheResendWaitsSixtySecondsAndStartsAgainFromThePhonePanel) {
  RedeemVerifyPanel& verify = *area->verify;
  verify.StartVerify("501234567", Catalogue("7"), "501234567");
  EXPECT_EQ(verify.resend->GetText(), "Resend(60s)");
  // The extra 0.05 puts the clock just past the first tick. After 58 more seconds it stands at
  // 59.05, still short of the minute, and the last second takes it to 60.05.
  app.Advance(1.05);
  EXPECT_EQ(verify.resend->GetText(), "Resend(59s)");
  app.Advance(58);
  EXPECT_FALSE(verify.resendEnable);
  // A click before the time is up must have no effect, so no request may be found.
  Click(verify, "BtnResend");
  EXPECT_TRUE(Sent("cash/bind_phone/start").empty());
  app.Advance(1);
  EXPECT_TRUE(verify.resendEnable);
  EXPECT_EQ(verify.resend->GetText(), "Resend");
  Click(verify, "BtnClose");
  // The countdown had already finished, so this start has to switch the button off again and
  // refill the 60 seconds.
  verify.StartVerify("501234567", Catalogue("7"), "501234567");
  EXPECT_FALSE(verify.resendEnable);
  EXPECT_EQ(verify.timeleft, 60);
}

TEST_F(RedeemTest, AWalletItemGoesWhereTheWalletStands) {
  struct Case {
    std::string email;
    bool validated;
    bool ready;
    PanelBase* opens;
  };
  // Each row meets one more condition than the row before: no email, email not validated, details
  // not ready, all done. The panel that opens is the one for the first condition not met.
  const Case cases[] = {
      {"", false, false, area->atPayEmail},
      {"me@example.com", false, false, area->atPayVerify},
      {"me@example.com", true, false, area->atPayEnterInfo},
      {"me@example.com", true, true, area->atPay},
  };
  for (const Case& c : cases) {
    PlayerDataServer& server = Server();
    server.atPayEmail = c.email;
    server.isValidate_email = c.validated;
    server.isAccount_ready = c.ready;
    area->Route(Catalogue("5"));
    PanelBase* opened = c.opens;
    EXPECT_TRUE(opened->isShow) << c.email << c.validated << c.ready;
    // Already in the first row, where the email panel opens, the details panel must hold the item,
    // so the purchase can go on once the wallet is set up.
    EXPECT_EQ(area->atPayEnterInfo->redeemData->id, "5");
    HideIfShown(opened);
    app.AdvanceFrames(1);
  }
}

TEST_F(RedeemTest, TheWalletDetailsCheckTheirFieldsAndSendTheBirthDateAsIso) {
  Server().atPayEmail = "me@example.com";
  area->OpenWalletDetails();
  AtPayEnterInfoPanel& info = *area->atPayEnterInfo;
  // The years run downwards from kFirstYear, so the option index is kFirstYear minus the year.
  // Year 2000 is a leap year and gives February 29 days; 1999 gives 28.
  info.year->SetValue(AtPayEnterInfoPanel::kFirstYear - 2000);
  info.month->SetValue(1);  // February
  EXPECT_EQ(info.day->Options().size(), 29u);
  info.year->SetValue(AtPayEnterInfoPanel::kFirstYear - 1999);
  EXPECT_EQ(info.day->Options().size(), 28u);
  info.year->SetValue(AtPayEnterInfoPanel::kFirstYear - 1990);
  // Options count from zero: month 2 is March and day 4 is the fifth, hence 1990-03-05 with both
  // parts padded to two digits.
  info.month->SetValue(2);
  info.day->SetValue(4);
  EXPECT_EQ(info.BirthdayText(), "1990-03-05");

  // address2 is left out on purpose of the check below: the first step lets the player continue,
  // but the submit is refused and sends no request.
  for (engine::InputField* field : {info.firstName, info.lastName, info.address1, info.city, info.postalCode})
    field->SetText("x");
  Click(info, "btnContinue");
  ASSERT_TRUE(info.step2->ActiveSelf());
  Click(info, "BtnSubmit");
  EXPECT_EQ(Tip(), "Please complete your information");
  EXPECT_TRUE(Sent("zorbo/commit/info").empty());

  info.address2->SetText("Flat 2");
  On("zorbo/commit/info").Reply(200, Envelope(Json::object()));
  On("cash/apply/commit").Reply(200, Envelope({{"balance", {{"money", 0}, {"chips", 0}}}, {"this_card_left_num", "99"}}));
  // OpenWalletDetails was given no item, so it is set here. With an item present, a successful
  // submit of the details goes on to apply for it, and the three frames cover both requests.
  info.redeemData = Catalogue("5");
  Click(info, "BtnSubmit");
  app.AdvanceFrames(3);
  EXPECT_EQ(LastForm("zorbo/commit/info")["birthday"], "1990-03-05");
  EXPECT_TRUE(Server().isAccount_ready);
  // Wallet items send this fixed word as the address, not the player's email.
  EXPECT_EQ(LastForm("cash/apply/commit")["address"], "zorbo_wallet");
  // this_card_left_num from the reply is written back into the catalogue, taking the stock from
  // 100 to 99.
  EXPECT_EQ(Catalogue("5").amount, "99");
  EXPECT_TRUE(area->success->isShow);
}

TEST_F(RedeemTest, TheHistoryShowsNewestFirstAndAnEmptyOneOnlyItsNotice) {
  // Once limits the empty reply to the first opening; the entries scripted further down answer the
  // second.
  On("cash/history").Reply(200, Envelope(Json::array())).Once();
  area->OpenHistory();
  app.AdvanceFrames(2);
  EXPECT_TRUE(area->history->noRecoder->ActiveSelf());
  EXPECT_FALSE(area->history->scrollView->ActiveSelf());
  Click(*area->history, "btnClose");
  app.AdvanceFrames(1);

  // The server's list here runs from the 24th to the 25th, so the expected cells are in reverse
  // order.
  Json entries = Json::array(
      {Json{{"name", "KIEVSTAR"}, {"out_amount", "3"}, {"freeze_type", 2}, {"freeze_amount", "2500000"},
            {"status", "7"}, {"address", "501234567"}, {"created_at", "2026-12-24 10:00:00"}},
       Json{{"name", "Paypal Payment"}, {"out_amount", "10"}, {"freeze_type", 1}, {"freeze_amount", "100.00"},
            {"status", "4"}, {"address", "me@example.com"}, {"created_at", "2026-12-25 10:00:00"}}});
  On("cash/history").Reply(200, Envelope(entries));
  area->OpenHistory();
  app.AdvanceFrames(2);
  const auto& cells = area->history->cells;
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0]->title->GetText(), "$10 PayPal payment");
  // freeze_type 1 keeps the dollar text as it came, while type 2 is a token amount and is
  // shortened, 2500000 to 2.5M.
  EXPECT_EQ(cells[0]->amount->GetText(), "100.00");
  EXPECT_EQ(cells[0]->email->GetText(), "Email:me@example.com");
  EXPECT_EQ(cells[0]->status->GetText(), LanguageManager::Text(app, "string_failed"));
  EXPECT_EQ(cells[1]->amount->GetText(), "2.5M");
  // The label follows the address: digits alone are shown as a phone number, an address with @ as
  // an email.
  EXPECT_EQ(cells[1]->email->GetText(), "Phone:501234567");
  // Status "7" is displayed like status 1, with the text Pending and the first colour.
  EXPECT_EQ(cells[1]->status->GetText(), "Pending");
  EXPECT_EQ(cells[1]->status->GetColor().r, RedeemHistoryCell::colors[0].r);
  EXPECT_EQ(cells[1]->status->GetColor().g, RedeemHistoryCell::colors[0].g);
}

TEST_F(RedeemTest, AConfirmedReturnCreditsItsTokensOnceAndMarksTheMessageRead) {
  const int before = static_cast<int>(PlayerCurrency::GetCoin(app));
  // The messages are handed straight to the success handler, so no message request has to be
  // scripted.
  Server().RequestMessageSuccess(Json::array(
      {Json{{"id", "41"}, {"type", "cash_failed_return"}, {"data", {{"cash_apply_id", "9"}, {"chips", 1500}}}}}));
  CashReturnPanel& panel = *area->cashReturn;
  ASSERT_TRUE(panel.isShow);
  EXPECT_EQ(panel.amountLabel->GetText(), "1,500");
  EXPECT_EQ(panel.cashId, "9");
  // Collecting and then closing are both ways to finish the panel; the second click must neither
  // add another 1500 nor send a second mark.
  Click(panel, "btnGet");
  Click(panel, "btnClose");
  app.AdvanceFrames(2);
  EXPECT_EQ(static_cast<int>(PlayerCurrency::GetCoin(app)), before + 1500);
  ASSERT_EQ(Sent("message/mark").size(), 1u);
  EXPECT_EQ(LastForm("message/mark")["message_id"], "41");
}

TEST_F(RedeemTest, AConfirmedGiftCreditsItsMoneyOnce) {
  const float before = PlayerCurrency::GetDollar(app);
  Server().RequestMessageSuccess(
      Json::array({Json{{"id", "7"}, {"type", "upload_pic"}, {"data", {{"money", 5}}}}}));
  ASSERT_TRUE(area->gift->isShow);
  EXPECT_EQ(area->gift->amountLabel->GetText(), "5");
  // Closing alone is enough to credit the gift, so a player who dismisses the panel does not lose
  // the money.
  Click(*area->gift, "btnClose");
  app.AdvanceFrames(2);
  EXPECT_FLOAT_EQ(PlayerCurrency::GetDollar(app), before + 5);
  EXPECT_EQ(Sent("message/mark").size(), 1u);
}

TEST_F(RedeemTest, TheMenusRedeemDoorOpensTheHubAndClosingItCountsForTheInterstitials) {
  MainPanels& panels = *MainPanels::Find(app);
  // The assertion ends the test before an unset callback would be called.
  ASSERT_TRUE(panels.menu->openRedeem);
  panels.menu->openRedeem();
  EXPECT_TRUE(area->hub->isShow);
  EXPECT_THAT(area->hub->fruitLabel->GetText(), HasSubstr("/25"));
  Click(*area->hub, "BtnFruit");
  EXPECT_TRUE(panels.fruit->isShow);
  // The hub stays open beneath the fruit panel, and its closing is what raises the counter to 1.
  Click(*area->hub, "BtnClose");
  EXPECT_FALSE(area->hub->isShow);
  EXPECT_EQ(InterAdManager::Get(app).closeRedeemTims(), 1);
}

}  // namespace
