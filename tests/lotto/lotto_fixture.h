#pragma once
// A logged-in headless game for the lotto and the wheel: the scripted server
// of the network tests, a login whose lotto record and A/B groups the test
// chooses, the rewarded-video stand-in, and readers of what the state
// machine recorded.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "client/data/player_currency.h"
#include "client/economy/state_machine.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/toast.h"
#include "client/sdk/native_stand_in.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "tests/net/net_fixture.h"

namespace lottotest {

using nettest::kClockStart;

/// A lotto number group as the server writes it.
inline Json Group(std::vector<int> commons, int lucky) { return Json{{"lucky", lucky}, {"commons", commons}}; }
inline Json NoGroup() { return Group({}, -1); }

/// A lotto record: the open draw at `drawTime` with ticket `current`, and the last draw.
inline Json Record(std::int64_t drawTime, Json current, Json resultChoose, Json resultDrawn, Json reward,
                   std::vector<Json> randoms = {}, std::vector<Json> lastDay = {}, std::vector<Json> history = {}) {
  return Json{{"info",
               {{"current",
                 {{"end_at", drawTime}, {"date", "20231115"}, {"end_timestamp", drawTime}, {"choose", current},
                  {"randoms", randoms}}},
                {"result", {{"choose", resultChoose}, {"result", resultDrawn}, {"reward", reward}, {"date", 20231114}}},
                {"msg", resultDrawn["commons"].empty() ? "no official" : ""},
                {"last_day_random_numbers", lastDay}}},
              {"history", history}};
}
inline Json Reward(int type, int amount, int matches) {
  return Json{{"type", type}, {"amount", amount}, {"match_number", matches}};
}

class GameTest : public nettest::NetTest {
 protected:
  /// Logs in with `lotto` as the record; `groups` are the A/B tags.
  economy::StateMachine& LogIn(const Json& lotto, Json groups = Json::object(), Json gameInfo = nettest::GameInfo()) {
    Json data = nettest::LoginData();
    gameInfo["lotto"] = lotto;
    data["game_info"] = gameInfo;
    data["abtest_tags"] = groups;
    Server().SetLoginData(data);
    return *Server().get_stateMachine();
  }
  economy::StateMachine& Machine() { return *Server().get_stateMachine(); }
  /// Every change recorded since login, sent or not, as command text.
  std::string Changes() {
    std::string text;
    if (auto shot = Machine().JoinStageChangeShot()) text = shot->mCommand;
    const std::string& open = Machine().GetStateChange().GetCommand();
    if (!open.empty()) text += (text.empty() ? "" : ",") + open;
    return text;
  }
  std::int64_t Now() { return Api().GetServerTime(); }
  int Tokens() { return static_cast<int>(PlayerCurrency::GetCoin(app)); }
  void Videos(NativeStandIn::VideoAnswer answer) { NativeStandIn::Get(app).SetVideoAnswer(answer); }
  /// Long enough for any rewarded video of the stand-in to close.
  void WatchVideo() { app.Advance(NativeStandIn::kVideoSeconds + 0.5); }
  /// Shows the tips on a toast of their own, from now on.
  void CatchTips() {
    engine::GameObject& canvas = app.CreateObject("TipsCanvas");
    canvas.AddComponent<engine::Canvas>();
    mTips = &Toast::Build(canvas);
    GameTools::SetTipsToast(app, mTips);
  }
  /// The tip the toast shows now; "" while it is hidden.
  std::string Tip() const {
    if (!mTips || !mTips->Object().ActiveInHierarchy()) return "";
    return mTips->Object().FindChild(Toast::kTextName)->GetComponent<engine::Text>()->GetText();
  }

 private:
  Toast* mTips = nullptr;
};

}  // namespace lottotest
