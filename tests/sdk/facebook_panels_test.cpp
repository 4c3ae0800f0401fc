/*
 * Drives the Facebook panels from the sign-in answer to the bound account. A sign-in, real or
 * dispatched by hand, arrives as an event with token, name and picture; an open login panel turns
 * it into a bind request, and the server's reply either keeps the account or brings up the offer
 * to switch to another one. The fixture records the last sign-in and counts the bind events, so a
 * test can tell how far the flow went. Replies have to be registered and panels opened before the
 * step that needs them, and the clock is then advanced to let the answers in.
 */
#include "client/sdk/facebook_panels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/panel_mgr.h"
#include "client/sdk/native_stand_in.h"
#include "client/sdk/nimbo_utils.h"
#include "client/sdk/sdk_settings.h"
#include "engine/ui/text.h"
#include "tests/net/net_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Signed = std::vector<std::string>;

class FacebookPanelsTest : public nettest::NetTest {
 protected:
  FacebookPanelsTest() {
    Server().SetLoginData(nettest::LoginData());
    // The strings are kept in the order of the event: token, name, picture. A new sign-in replaces
    // the one before it, so signedIn shows the latest.
    EventCenter::Get(app).Add(GEventId::sFbLoginSuccess,
                              EventCallback<std::string, std::string, std::string>(
                                  this, [this](std::string t, std::string n, std::string p) { signedIn = {t, n, p}; }));
    EventCenter::Get(app).Add(GEventId::sFbBindSuccess, EventCallback<>(this, [this] { ++bound; }));
  }
  FacebookPanels& Panels() { return FacebookPanels::Get(app); }
  void Open(PanelBase& panel) {
    PanelMgr::OpenPanel(panel);
    // Opening takes effect over the following frames, so a test that uses the panel goes through
    // here first.
    app.AdvanceFrames(2);
  }

  Signed signedIn;
  int bound = 0;
};

TEST_F(FacebookPanelsTest, TheSignInAnswerIsReadWithAMissingPictureAsEmpty) {
  struct Case {
    const char* answer;
    Signed expected;
  };
  // The picture can be absent, lack its inner data, or be a string instead of an object. In these
  // cases it becomes an empty string while the token and the name still get through.
  const Case cases[] = {
      {R"({"token_for_business":"t","name":"Ann","picture":{"data":{"url":"https://p/a.png"}}})",
       {"t", "Ann", "https://p/a.png"}},
      {R"({"token_for_business":"t","name":"Ann"})", {"t", "Ann", ""}},
      {R"({"token_for_business":"t","name":"Ann","picture":{}})", {"t", "Ann", ""}},
      {R"({"token_for_business":"t","name":"Ann","picture":"x"})", {"t", "Ann", ""}},
  };
  for (const Case& c : cases) {
    signedIn.clear();
    Panels().receiver->OnLoginSuccess(c.answer);
    EXPECT_EQ(signedIn, c.expected) << c.answer;
  }
  // Cleared again because the last row left a valid sign-in behind. Text that is not JSON must
  // raise no event and let no exception out.
  signedIn.clear();
  Panels().receiver->OnLoginSuccess("not json");
  EXPECT_THAT(signedIn, IsEmpty());
}

TEST_F(FacebookPanelsTest, TheStandInSignsInAsTheTestIdentity) {
  SdkSettings::Get(app).facebookSecret = "secret";
  // The result is dropped: the call makes sure the panels and their receiver exist before the
  // login below is answered.
  Panels();
  NimboUtils::Get(app).FacebookLogin();
  app.Advance(NativeStandIn::kAnswerSeconds + 0.1);
  ASSERT_EQ(signedIn.size(), 3u);
  EXPECT_EQ(signedIn[0], NativeStandIn::FacebookToken("secret", SdkSettings::Get(app).facebookId));
  EXPECT_EQ(signedIn[1], "Pegfall Tester");

  // A cancelled and a failed sign-in look the same from here: neither raises the success event.
  for (auto answer : {NativeStandIn::FacebookAnswer::Cancel, NativeStandIn::FacebookAnswer::Error}) {
    signedIn.clear();
    NativeStandIn::Get(app).SetFacebookAnswer(answer);
    NimboUtils::Get(app).FacebookLogin();
    app.Advance(NativeStandIn::kAnswerSeconds + 0.1);
    EXPECT_THAT(signedIn, IsEmpty());
  }
  // This test opens no panel, and even its successful sign-in sends no bind request. In the next
  // test the login panel is open and the same event does lead to one.
  EXPECT_THAT(Sent("user/bind/facebook"), IsEmpty());
}

TEST_F(FacebookPanelsTest, ABoundAccountIsKeptAndTheMenuHearsOfIt) {
  On("user/bind/facebook")
      .Reply(200, nettest::Envelope({{"bind", "1"}, {"info", {{"business_id", "1001"}, {"name", "Ann"}}}}));
  Open(*Panels().invitation);
  Open(*Panels().loginPanel);
  // The template arguments are spelled out so that the literals become std::string, matching the
  // types the subscribers were added with; deduced from the literals, they would differ.
  EventCenter::Get(app).Dispatch<std::string, std::string, std::string>(GEventId::sFbLoginSuccess, "1001.mac", "Ann",
                                                                        "");
  app.Advance(0.5);
  std::vector<engine::HttpRequest> sent = Sent("user/bind/facebook");
  ASSERT_EQ(sent.size(), 1u);
  Json form = nettest::FormOf(sent[0]);
  EXPECT_EQ(form["business_id"], "1001.mac");
  EXPECT_EQ(form["name"], "Ann");
  EXPECT_EQ(form["picture"], "");
  // The id kept is the business_id of the reply, "1001", not the token "1001.mac" that was sent.
  EXPECT_EQ(Server().facebookID, "1001");
  EXPECT_EQ(bound, 1);
  EXPECT_FALSE(Panels().loginPanel->isShow);
  EXPECT_FALSE(Panels().invitation->isShow);
}

TEST_F(FacebookPanelsTest, AnAccountBoundElsewhereIsOfferedAndTheSwitchLogsInWithItsToken) {
  // A bind of "0" together with an exist object means that the Facebook account already belongs to
  // another player, whose id and token come along.
  On("user/bind/facebook")
      .Reply(200, nettest::Envelope({{"bind", "0"}, {"exist", {{"user_id", "1002"}, {"authorization", "tok-other"}}}}));
  On("user/auto_login").Reply(200, nettest::Envelope(nettest::LoginData("tok-other")));
  Open(*Panels().loginPanel);
  Panels().loginPanel->BindFacebook("1001.mac", "Ann", "");
  app.Advance(0.5);
  FBLoginTipsPanel& offer = *Panels().switchOffer;
  ASSERT_TRUE(offer.isShow);
  EXPECT_EQ(offer.idLabel->GetText(), "ID:1002");
  // While the offer is open nothing has been decided: no bind event is raised and the player's
  // Facebook id stays empty.
  EXPECT_EQ(bound, 0);
  EXPECT_TRUE(Server().facebookID.empty());

  offer.OnYes();
  // Checked before any time passes: the other account's token is in place before the login goes
  // out, and the checkout flag stays up until the success event arrives.
  EXPECT_EQ(Account().auth, "tok-other");
  EXPECT_TRUE(Api().isCheckout);
  app.Advance(1);
  std::vector<engine::HttpRequest> logins = Sent("user/auto_login");
  ASSERT_FALSE(logins.empty());
  bool withToken = false;
  // Any header carrying the token will do, whatever its name. The assertion above matters, since
  // back() on an empty vector is undefined.
  for (const auto& header : logins.back().headers) withToken = withToken || header.value == "tok-other";
  EXPECT_TRUE(withToken) << "the switch logs in with the other account's token";
  EventCenter::Get(app).Dispatch(GEventId::kCheckoutSuccess);
  EXPECT_FALSE(Api().isCheckout);
  EXPECT_FALSE(offer.isShow);
}

TEST_F(FacebookPanelsTest, AFailedBindSendsNoBindEvent) {
  // The failure sits in the envelope's code while the HTTP status is 200, so the status alone does
  // not tell success. The panel stays open afterwards.
  On("user/bind/facebook").Reply(200, nettest::Envelope(Json::object(), 1401));
  Open(*Panels().loginPanel);
  Panels().loginPanel->BindFacebook("forged", "Ann", "");
  app.Advance(0.5);
  EXPECT_EQ(bound, 0);
  EXPECT_TRUE(Server().facebookID.empty());
  EXPECT_TRUE(Panels().loginPanel->isShow);
}

}  // namespace
