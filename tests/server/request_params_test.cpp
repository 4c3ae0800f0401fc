/*
 * Checks how request parameters are read, signed and verified. A query string or a JSON body is
 * decoded into a map from name to text, or refused with a reason in the error. The signature
 * covers that map in name order, with the login token in front and the key behind. The verifier
 * tests sign requests with the same RequestSignature function, alter some of them afterwards, and
 * compare the verdicts under a clock that stands still.
 */
#include <gmock/gmock.h>

#include "server/auth/request_params.h"
#include "server/auth/request_verifier.h"
#include "server/core/clock.h"

namespace pegfall::server {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

// The expected pairs are in name order, not input order. Percent escapes are decoded, so %2F
// becomes a slash, but a plus sign stays a plus and does not turn into a space.
TEST(DecodeQuery, ReadsPairsAndPercentEscapes) {
  const ParamDecode d = DecodeQuery("udid=a%2Fb&version=21&empty=&plus=1+2");
  ASSERT_TRUE(d) << d.error;
  EXPECT_THAT(d.params, ElementsAre(Pair("empty", ""), Pair("plus", "1+2"), Pair("udid", "a/b"), Pair("version", "21")));
  EXPECT_TRUE(DecodeQuery("").params.empty());
}

// An input that must be refused and a fragment its error must contain. Both decoders' tests share
// it and match by substring, so the rest of the wording may change.
struct Refused {
  const char* input;
  const char* reason;
};

class DecodeQueryRefuses : public ::testing::TestWithParam<Refused> {};
TEST_P(DecodeQueryRefuses, WithAReason) {
  const ParamDecode d = DecodeQuery(GetParam().input);
  EXPECT_FALSE(d);
  EXPECT_THAT(d.error, HasSubstr(GetParam().reason));
}
// The doubled & leaves an empty pair, which fails for its missing '='. %4 ends one hex digit
// short, so it is refused like %zz.
INSTANTIATE_TEST_SUITE_P(Cases, DecodeQueryRefuses,
                         ::testing::Values(Refused{"a=1&a=2", "named twice"}, Refused{"a", "without '='"},
                                           Refused{"a=%zz", "percent escape"}, Refused{"a=%4", "percent escape"},
                                           Refused{"=1", "without a name"}, Refused{"a-b=1", "ASCII letters"},
                                           Refused{"a=1&&b=2", "without '='"}));

TEST(DecodeJsonBody, ReadsTextsAndIntegers) {
  // 18446744073709551615 is 2^64 - 1: it fits neither a signed 64-bit integer nor, exactly, a
  // double, so its digits must come through unsigned.
  const ParamDecode d = DecodeJsonBody(R"({"b":"x","a":1,"c":-5,"d":18446744073709551615})");
  ASSERT_TRUE(d) << d.error;
  EXPECT_THAT(d.params,
              ElementsAre(Pair("a", "1"), Pair("b", "x"), Pair("c", "-5"), Pair("d", "18446744073709551615")));
}

class DecodeJsonBodyRefuses : public ::testing::TestWithParam<Refused> {};
TEST_P(DecodeJsonBodyRefuses, WithAReason) {
  const ParamDecode d = DecodeJsonBody(GetParam().input);
  EXPECT_FALSE(d);
  EXPECT_THAT(d.error, HasSubstr(GetParam().reason));
}
// The byte 0xff never occurs in valid UTF-8, so the last case fails in the JSON parser, before
// names or values matter.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeJsonBodyRefuses,
    ::testing::Values(Refused{"", "not JSON"}, Refused{"{\"a\":", "not JSON"}, Refused{"[1]", "not a JSON object"},
                      Refused{R"({"a":1.5})", "neither a text nor an integer"},
                      Refused{R"({"a":{"b":1}})", "neither a text nor an integer"},
                      Refused{R"({"a":"1","a":"2"})", "named twice"}, Refused{R"({"a b":"1"})", "ASCII letters"},
                      Refused{"{\"a\":\"\xff\"}", "not JSON"}));

TEST(RequestSignature, SignsTheSortedPairsThenTheKey) {
  const std::string key = "PegfallLocalPlayKey0123456789abc";
  // SHA-1 of "a=1&b=2" + key: an integer is signed as its decimal text.
  EXPECT_EQ(RequestSignature("", {{"b", "2"}, {"a", "1"}}, key), "182dbf4c4cca283e680af46b8c418dc74b55bcc1");
  // The signature entry must drop out of the canonical text, because a signature cannot cover
  // itself.
  const ParamMap common{{"udid", "dev"}, {"bundle_id", "com.zorbo.pegfall.coin"}, {"version", "21"},
                        {"timestamp", "1700000000"}, {"signature", "left out"}};
  EXPECT_EQ(CanonicalText(common), "bundle_id=com.zorbo.pegfall.coin&timestamp=1700000000&udid=dev&version=21");
  // The login token goes in front.
  EXPECT_EQ(RequestSignature("tok", common, key), "f4082acb4f0fc3254d1c1adb853ab640ad251260");
}

class VerifyGame : public ::testing::Test {
 protected:
  ParamMap Signed(std::int64_t timestamp, std::string_view token = "") {
    ParamMap p{{"udid", "dev-1"}, {"bundle_id", "b"}, {"version", "21"}, {"timestamp", std::to_string(timestamp)}};
    p["signature"] = RequestSignature(token, p, kKey);
    return p;
  }
  static constexpr const char* kKey = "PegfallLocalPlayKey0123456789abc";
  ManualClock clock{1'800'000'000};
  // Must stay below clock: members are initialised in declaration order, and the verifier is built
  // from the clock. The window is 300 seconds.
  RequestVerifier verifier{kKey, 300, clock};
};

TEST_F(VerifyGame, AcceptsASignedRequestWithinTheWindow) {
  EXPECT_EQ(verifier.VerifyGame(Signed(1'800'000'000), "").verdict, Verdict::Ok);
  // The window is inclusive at both ends: 300 seconds ahead and 300 behind still pass, while 301
  // either way is stale in the next test.
  EXPECT_EQ(verifier.VerifyGame(Signed(1'800'000'300, "tok"), "tok").verdict, Verdict::Ok);
  EXPECT_EQ(verifier.VerifyGame(Signed(1'799'999'700), "").verdict, Verdict::Ok);
}

// The edits come after signing, so noUdid, badUdid and badTime no longer match their signatures
// either. Their verdicts therefore also fix an order: the form of the parameters is judged before
// the signature.
TEST_F(VerifyGame, RefusesEachFaultWithItsVerdict) {
  ParamMap tampered = Signed(1'800'000'000);
  tampered["version"] = "22";
  ParamMap noUdid = Signed(1'800'000'000);
  noUdid.erase("udid");
  ParamMap badUdid = Signed(1'800'000'000);
  badUdid["udid"] = "dev 1";
  ParamMap badTime = Signed(1'800'000'000);
  badTime["timestamp"] = "soon";
  EXPECT_EQ(verifier.VerifyGame(tampered, "").verdict, Verdict::BadSignature);
  EXPECT_EQ(verifier.VerifyGame(Signed(1'800'000'000, "tok"), "other").verdict, Verdict::BadSignature);
  EXPECT_EQ(verifier.VerifyGame(Signed(1'800'000'301), "").verdict, Verdict::StaleTimestamp);
  EXPECT_EQ(verifier.VerifyGame(Signed(1'799'999'699), "").verdict, Verdict::StaleTimestamp);
  EXPECT_EQ(verifier.VerifyGame(noUdid, "").verdict, Verdict::BadParameters);
  EXPECT_EQ(verifier.VerifyGame(badUdid, "").verdict, Verdict::BadDevice);
  EXPECT_EQ(verifier.VerifyGame(badTime, "").verdict, Verdict::BadParameters);
}

TEST(IsDeviceId, TakesShortAsciiIds) {
  EXPECT_TRUE(IsDeviceId("3f2a-9c:dev_1.x"));
  EXPECT_FALSE(IsDeviceId(""));
  EXPECT_FALSE(IsDeviceId(std::string(129, 'a')));
  EXPECT_FALSE(IsDeviceId("a/b"));
  EXPECT_FALSE(IsDeviceId("é"));
}

}  // namespace
}  // namespace pegfall::server
