/*
 * Checks number shortening, byte lengths, child removal and the device facts that GameTools and
 * Utils pass on from an app.
 */
#include "client/framework/game_tools.h"

#include <gtest/gtest.h>

#include "client/framework/utils.h"
#include "client/app/game_platform.h"
#include "engine/app/app.h"
#include "engine/device/device.h"
#include "engine/scene/game_object.h"
#include "tests/support/temp_folder.h"

namespace {

// The digits are not rounded, so 999999 stays 999.999K instead of becoming 1M. Negative numbers
// get no unit, and B is the largest, which turns 2.5e12 into 2500B.
TEST(GameTools, SimplifyNumberUsesTheLargestUnitReached) {
  struct Case {
    double n;
    const char* text;
  } cases[] = {{2500, "2.5K"}, {999, "999"},  {1000, "1K"},        {1234567, "1.234567M"},
               {3e9, "3B"},    {0, "0"},      {12.5, "12.5"},      {999999, "999.999K"},
               {-5000, "-5000"}, {2.5e12, "2500B"}};
  for (const Case& c : cases) EXPECT_EQ(GameTools::SimplifyNumber(c.n), c.text) << c.n;
}

TEST(GameTools, StringLengthCountsUtf8Bytes) {
  // The ë takes two bytes, so three letters give 4.
  EXPECT_EQ(GameTools::StringLength("Zoë"), 4);
  EXPECT_EQ(GameTools::StringLength(""), 0);
}

TEST(GameTools, RemoveAllChildrenDestroysEveryChildAndLeavesTheParent) {
  engine::App app;
  engine::GameObject& parent = app.CreateObject("list");
  engine::GameObject& child = parent.CreateChild("row");
  child.CreateChild("label");
  parent.CreateChild("row");
  GameTools::RemoveAllChildren(&parent);
  // A null parent is accepted and does nothing.
  GameTools::RemoveAllChildren(nullptr);
  app.AdvanceFrames(1);
  EXPECT_TRUE(parent.Children().empty());
  EXPECT_EQ(app.Scenes().Find("list"), &parent);
  // The label is a grandchild, so it must go along with its row.
  EXPECT_EQ(app.Scenes().Find("label"), nullptr);
}

TEST(GameTools, DeviceFactsComeFromTheDevice) {
  pegtest::TempFolder dir;
  engine::App app(dir.AppOptions());
  engine::Device& device = app.Get<engine::Device>();
  EXPECT_EQ(GameTools::GetBundleId(), "com.zorbo.pegfall.coin");
  EXPECT_EQ(GameTools::GetUDID(app), device.DeviceId());
  EXPECT_EQ(GameTools::GetTimeZone(app), device.TimeZoneName());
}

TEST(Utils, VersionCodeOnlyOnTheAndroidPaths) {
  pegtest::TempFolder dir;
  engine::App app(dir.AppOptions());
  app.Get<engine::Device>().SetVersionCode(42);
  EXPECT_EQ(Utils::GetVersionCode(app), 42);
  app.Get<GamePlatform>().Set(GamePlatform::kIos);
  // The version code is still 42 on the device; the iOS platform makes the result 0.
  EXPECT_EQ(Utils::GetVersionCode(app), 0);
}

}  // namespace
