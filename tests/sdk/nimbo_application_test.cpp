// The app sent to the background, brought back and closed, as the engine
// reports it: changes go to the server at once, the pause time is kept.
#include "client/sdk/nimbo_application.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "client/data/player_data.h"
#include "client/economy/state_machine.h"
#include "engine/storage/file_writer.h"
#include "engine/storage/preferences.h"
#include "tests/net/net_fixture.h"

namespace {

using Change = engine::App::Lifecycle;
using nettest::kClockStart;

class NimboApplicationTest : public nettest::NetTest {
 protected:
  NimboApplicationTest() {
    On("sync/sync").Reply(200, R"({"code":5})");
    On("message/list").Reply(200, nettest::Envelope(Json::array()));
    NimboApplication::Get(app);
    Server().SetLoginData(nettest::LoginData());
    Server().Setup();
    app.AdvanceFrames(1);
  }
  economy::StateMachine& Machine() { return *Server().get_stateMachine(); }
  std::size_t Syncs() const { return Sent("sync/sync").size(); }
};

TEST_F(NimboApplicationTest, GoingToTheBackgroundSyncsAtOnceAndStoresThePauseTimeOnDisk) {
  app.Advance(10);
  Machine().AddBall(1);
  app.ReportLifecycle(Change::Background);
  EXPECT_EQ(Syncs(), 1u);  // not at the monitor's next run
  EXPECT_TRUE(Server().IsAppPause);
  EXPECT_EQ(PlayerData::GetAppPauseTime(app), kClockStart + 10);

  app.Get<engine::FileWriter>().Flush();
  engine::App restarted(folder.AppOptions());
  EXPECT_EQ(restarted.Get<engine::Preferences>().GetString("AppPauseTimestamp"), std::to_string(kClockStart + 10));
}

TEST_F(NimboApplicationTest, ComingBackAsksForTheMessagesAndMovesOnlyAnOldPauseTime) {
  struct Case {
    std::int64_t pausedFor;  ///< seconds in the background
    std::int64_t stored;     ///< pause time after the return, from the clock's start
  };
  for (const Case c : {Case{1799, 0}, Case{1800, 1800}}) {
    SCOPED_TRACE(c.pausedFor);
    PlayerData::SetAppPauseTime(app, 0);
    const std::int64_t start = Api().GetServerTime() - kClockStart;
    app.ReportLifecycle(Change::Background);
    clockJump += c.pausedFor;  // a paused app runs no frames
    const std::size_t asked = Sent("message/list").size();
    app.ReportLifecycle(Change::Foreground);
    EXPECT_FALSE(Server().IsAppPause);
    EXPECT_EQ(Sent("message/list").size(), asked + 1);
    EXPECT_EQ(PlayerData::GetAppPauseTime(app), kClockStart + start + c.stored);
  }
}

TEST_F(NimboApplicationTest, QuittingSyncsTheOpenChangesOnce) {
  Machine().AddBall(1);
  app.Quit(0);
  ASSERT_EQ(Syncs(), 1u);
  EXPECT_FALSE(Machine().GetStateChange().HasChange());
  Machine().AddBall(1);
  app.Quit(0);
  EXPECT_EQ(Syncs(), 1u);
}

}  // namespace
