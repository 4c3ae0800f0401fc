// "user/bind/facebook" and "user/bind/change_udid" over real HTTP: binding a
// verified Facebook account, the switch to the game account it belongs to,
// and what a client without a verified sign-in gets.
#include <gtest/gtest.h>

#include "server/game/api_protocol.h"
#include "server/game/facebook_verifier.h"
#include "tests/server/api_fixture.h"

namespace pegfall::server::test {
namespace {

class FacebookApiTest : public ApiTest {
 protected:
  // Signs with the secret from the running config, so the verifier accepts the answer as proof of
  // this id.
  std::string Signed(const std::string& id) const { return LocalFacebookVerifier::Sign(config.facebook.localSecret, id); }
  // The business_id parameter carries the signed answer, not the bare id; replies give back the
  // bare id.
  ApiReply Bind(const Player& player, const std::string& businessId, const std::string& name = "Ann") {
    ParamMap params = Common(player.udid);
    params["business_id"] = businessId;
    params["name"] = name;
    params["picture"] = "https://pictures.test/" + name + ".png";
    return client->Post(api::kFacebookBind, params, player.token);
  }
  // Sends nothing beyond the common parameters: the token says which account, the udid which
  // device.
  ApiReply ChangeUdid(const Player& player) { return client->Post(api::kChangeUdid, Common(player.udid), player.token); }
};

TEST_F(FacebookApiTest, AVerifiedAccountIsBoundAndComesBackWithEveryLogin) {
  const Player ann = Guest("device-1");
  const ApiReply reply = Bind(ann, Signed("1001"));
  ASSERT_EQ(reply.code, 0) << reply.body;
  EXPECT_EQ(reply.Data()["bind"], "1");
  EXPECT_EQ(reply.Data()["info"]["business_id"], "1001");
  EXPECT_EQ(reply.Data()["info"]["name"], "Ann");
  EXPECT_EQ(Bind(ann, Signed("1001")).Data()["bind"], "1") << "binding again changes nothing";
  const ApiReply login = AutoLogin(ann);
  EXPECT_EQ(login.Data()["facebook"]["business_id"], "1001");
  EXPECT_EQ(login.Data()["facebook"]["picture"], "https://pictures.test/Ann.png");
  // An unbound account has no facebook member at all, rather than an empty one.
  EXPECT_FALSE(Guest("device-2").login.contains("facebook"));
}

TEST_F(FacebookApiTest, AnAnswerTheVerifierDoesNotProveBindsNothing) {
  const Player ann = Guest("device-1");
  const std::string good = Signed("1001");
  std::string forged = good;
  // Picks a character that differs from the present one, so the signature is changed whatever it
  // ended in.
  forged.back() = forged.back() == '0' ? '1' : '0';
  // The offsets rely on the four-character id 1001 followed by one separator: substr(4) keeps the
  // separator, substr(5) starts after it. The cases are a changed signature, a bare id, another id
  // with the signature of 1001, an empty id, and text that was never signed.
  for (const std::string& answer : {forged, std::string("1001"), std::string("1002") + good.substr(4),
                                    std::string(".") + good.substr(5), std::string("abc.def")}) {
    EXPECT_EQ(Bind(ann, answer).code, api::kFacebookUnverified) << answer;
  }
  EXPECT_FALSE(AutoLogin(ann).Data().contains("facebook"));
  // The signed answer is good here, so the refusal comes from the missing name alone.
  ParamMap noName = Common(ann.udid);
  noName["business_id"] = good;
  noName["picture"] = "";
  EXPECT_EQ(client->Post(api::kFacebookBind, noName, ann.token).code, api::kBadParameters);
  // Without a token the reply is about the login, although the binding parameters are missing too.
  EXPECT_EQ(client->Post(api::kFacebookBind, Common(ann.udid)).code, api::kLoginExpired);
}

TEST_F(FacebookApiTest, AnAccountBoundElsewhereHandsOverItsAccountForThisDeviceOnly) {
  const Player ann = Guest("device-1");
  ASSERT_EQ(Bind(ann, Signed("1001")).code, 0);
  const Player phone = Guest("device-2");
  ASSERT_NE(phone.UserId(), ann.UserId());

  // The Facebook account already belongs to Ann's game account, so nothing is bound. The reply has
  // code 0 with bind "0", and exist names her account with a token for it.
  const ApiReply reply = Bind(phone, Signed("1001"), "Ann on her phone");
  ASSERT_EQ(reply.code, 0) << reply.body;
  EXPECT_EQ(reply.Data()["bind"], "0");
  EXPECT_EQ(reply.Data()["exist"]["user_id"], std::to_string(ann.UserId()));
  const std::string token = reply.Data()["exist"]["authorization"];

  // The switch: a login with that token from this device is Ann's account, intact.
  const ApiReply switched = AutoLogin({phone.udid, token, {}});
  ASSERT_EQ(switched.code, 0) << switched.body;
  EXPECT_EQ(switched.Data()["user_id"], std::to_string(ann.UserId()));
  EXPECT_EQ(switched.Data()["balance"], ann.login["balance"]);
  // Still the name from the first binding; the one sent from the phone did not replace it.
  EXPECT_EQ(switched.Data()["facebook"]["name"], "Ann");
  EXPECT_EQ(AutoLogin({"device-3", token, {}}).code, api::kLoginExpired) << "the token is this device's";
  // The phone's own account is still there, under its own token.
  EXPECT_EQ(AutoLogin(phone).Data()["user_id"], std::to_string(phone.UserId()));
  // The attempt left the phone's own account unbound.
  EXPECT_FALSE(AutoLogin(phone).Data().contains("facebook"));
}

TEST_F(FacebookApiTest, AGameAccountKeepsTheFacebookAccountItWasBoundTo) {
  const Player ann = Guest("device-1");
  ASSERT_EQ(Bind(ann, Signed("1001")).code, 0);
  // The proof for 2002 is genuine. The refusal comes from the game account, which is already bound
  // to 1001.
  EXPECT_EQ(Bind(ann, Signed("2002")).code, api::kFacebookBoundElsewhere);
  EXPECT_EQ(AutoLogin(ann).Data()["facebook"]["business_id"], "1001");
}

TEST_F(FacebookApiTest, ChangeUdidMakesTheSwitchedAccountThisDevicesOwn) {
  const Player ann = Guest("device-1");
  ASSERT_EQ(Bind(ann, Signed("1001")).code, 0);
  const Player phone = Guest("device-2");
  // Checked before the switch, while the phone still uses its own unbound account.
  EXPECT_EQ(ChangeUdid(phone).code, api::kFacebookUnbound) << "an unbound account takes over no device";

  const std::string token = Bind(phone, Signed("1001")).Data()["exist"]["authorization"];
  // The phone's udid together with the token of Ann's account, as the client would send after the
  // switch.
  const Player annOnPhone{phone.udid, token, {}};
  // The two devices trade accounts: device-2 gets Ann's, and device-1 gets the one the phone had,
  // so neither account is left without a device.
  ASSERT_EQ(ChangeUdid(annOnPhone).code, 0);
  // Each device's guest login now leads to the other account; both are kept.
  EXPECT_EQ(Guest("device-2").UserId(), ann.UserId());
  EXPECT_EQ(Guest("device-1").UserId(), phone.UserId());
}

TEST_F(FacebookApiTest, WithoutAVerifierBindingIsNotOffered) {
  ServerConfig unconfigured = DefaultConfig();
  // Clears the Facebook settings, and Start then runs the server with them. The guest has to log
  // in after that, so that its token comes from this server.
  unconfigured.facebook = {};
  Start(std::move(unconfigured));
  const Player ann = Guest("device-1");
  // Even a signed answer gets kNotAvailable rather than kFacebookUnverified, so a client can tell
  // a server without the feature from a failed proof.
  EXPECT_EQ(Bind(ann, LocalFacebookVerifier::Sign("PegfallLocalFacebookSecret012345", "1001")).code,
            api::kNotAvailable);
}

}  // namespace
}  // namespace pegfall::server::test
