// The lotto over real HTTP: a ticket goes in with a sync, the draw is made at
// its time and stored, a restarted server (another seed) shows the same draw,
// and the prize is booked once.
#include <gmock/gmock.h>

#include <algorithm>
#include <sstream>
#include <utility>

#include "server/game/api_protocol.h"
#include "server/game/lotto.h"
#include "server/game/outcome_generator.h"
#include "server/ops/ops_commands.h"
#include "tests/server/api_fixture.h"

namespace pegfall::server::test {
namespace {

class LottoApiTest : public ApiTest {
 protected:
  /// One sync of the changes `command` (`count` of them) after the player's last change.
  ApiReply SyncCommand(const Player& player, const std::string& command, int count, std::int64_t chips) {
    const int begin = mLastChange + 1;
    const int end = mLastChange + count;
    ParamMap params;
    params["change_begin"] = std::to_string(begin);
    params["change_end"] = std::to_string(end);
    params["command"] = command;
    params["money_change"] = "{\"" + std::to_string(end) + "\":0}";
    params["chips_change"] = "{\"" + std::to_string(end) + "\":" + std::to_string(chips) + "}";
    ApiReply reply = Sync(player, params);
    if (reply.code == 0) mLastChange = end;
    return reply;
  }

  void Restart(std::uint64_t seed) {
    app.reset();
    config.seed = seed;
    app = std::make_unique<ServerApp>(config, dir.Path(), clock);
    app->Start();
    client = std::make_unique<SignedClient>("127.0.0.1", app->ApiPort(), config.security.signingKey);
  }

  Json LottoInfo(const Player& player) {
    const ApiReply reply = client->Post("lotto/info", Common(player.udid), player.token);
    EXPECT_EQ(reply.code, 0) << reply.body;
    return reply.Data();
  }

  /// The game day of the next draw and its draw time.
  std::pair<std::int64_t, std::int64_t> NextDraw() const {
    const OutcomeGenerator outcomes(config.game, config.seed);
    const Lotto lotto(config.game, outcomes);
    const std::int64_t day = lotto.OpenDrawDay(clock.NowSeconds());
    return {day, lotto.DrawTime(day)};
  }

  int mLastChange = 0;
};

TEST_F(LottoApiTest, ATicketIsDrawnStoredAcrossARestartAndItsPrizeBookedOnce) {
  const Player player = Guest("device-lotto");
  mLastChange = std::stoi(player.login["game_info"]["last_change"].get<std::string>());
  const auto [drawDay, drawTime] = NextDraw();
  const LottoTicket draw = OutcomeGenerator(config.game, config.seed).LottoDraw(drawDay);
  // Three main numbers and the lucky number right: four matches.
  LottoTicket ticket{{draw.commons[0], draw.commons[1], draw.commons[2]}, draw.lucky};
  for (int n = 0; ticket.commons.size() < 5; ++n)
    if (std::find(draw.commons.begin(), draw.commons.end(), n) == draw.commons.end()) ticket.commons.push_back(n);

  clock.Set(drawTime - 600);
  ASSERT_EQ(SyncCommand(player, "la" + Lotto::Text(ticket), 1, 0).code, 0);
  EXPECT_EQ(LottoInfo(player)["msg"], "no official");

  clock.Set(drawTime + 5);
  const Json drawn = LottoInfo(player);
  EXPECT_EQ(drawn["msg"], "");
  EXPECT_EQ(drawn["result"]["result"]["lucky"], draw.lucky);
  EXPECT_EQ(drawn["result"]["reward"]["match_number"], 4);

  Restart(99);  // another seed would draw other numbers: the stored draw stands
  const Json again = LottoInfo(player);
  EXPECT_EQ(again["result"]["result"], drawn["result"]["result"]);
  const std::string date = std::to_string(again["result"]["date"].get<std::int64_t>());

  const Balance start = StoredBalance(player);
  ASSERT_EQ(SyncCommand(player, "ld" + date, 1, 100000).code, 0);
  ASSERT_EQ(SyncCommand(player, "ld" + date, 1, 0).code, 0);  // claimed again: settled once
  EXPECT_EQ(StoredBalance(player).chips - start.chips, 100000);
  EXPECT_EQ(LottoInfo(player)["msg"], "no official");  // nothing waits any more

  std::ostringstream out;
  EXPECT_TRUE(ops::ShowLottoDraw(app->GetStore(), config.game, out, std::stoll(date)));
  EXPECT_THAT(out.str(), ::testing::HasSubstr(Lotto::Text(draw).substr(0, 2)));
  EXPECT_THAT(out.str(), ::testing::HasSubstr(std::to_string(player.UserId()) + " "));
  EXPECT_THAT(out.str(), ::testing::HasSubstr("100000"));
  EXPECT_FALSE(ops::ShowLottoDraw(app->GetStore(), config.game, out, 20000101));
}

TEST_F(LottoApiTest, ATicketAfterTheCloseTimeIsNotEnteredButTheBatchGoesOn) {
  const Player player = Guest("device-late");
  mLastChange = std::stoi(player.login["game_info"]["last_change"].get<std::string>());
  const std::int64_t drawTime = NextDraw().second;
  clock.Set(drawTime - 60);
  ASSERT_EQ(SyncCommand(player, "la1.2.3.4.5.6", 1, 0).code, 0);
  EXPECT_TRUE(LottoInfo(player)["current"]["choose"]["commons"].empty());
  const std::vector<Discrepancy> found = Discrepancies(player);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.front().kind, "lotto");
}

// The wheel's token spin is booked only against tokens the server holds for the player.
TEST_F(LottoApiTest, ATokenWheelSpinWithoutTheTokensIsRefused) {
  const Player player = Guest("device-wheel");
  mLastChange = std::stoi(player.login["game_info"]["last_change"].get<std::string>());
  ASSERT_LT(StoredBalance(player).chips, config.game.spinTokens);
  EXPECT_EQ(SyncCommand(player, "pa", 1, -3000).code, api::kNoFunds);
  EXPECT_TRUE(Ledger(player).empty());
}

}  // namespace
}  // namespace pegfall::server::test
