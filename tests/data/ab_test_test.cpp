/*
 * Checks how the group tags of a login reply and the locally stored player record decide which
 * test group a player is in. Tags enter the App's ServerABTestData through SetTags and are read
 * back through GetServerABTestInfo and IsGroup. The local record takes another path: DataManager
 * text is parsed by PlayerData::InitAbTest, attached to the account and written back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "client/data/data_manager.h"
#include "client/data/player_ab_test.h"
#include "client/data/player_data.h"
#include "client/data/server_ab_test_data.h"
#include "client/framework/json.h"
#include "tests/data/data_fixture.h"

namespace {

using AbTestTest = DataTest;

// The order matters: the server key test pairs this list by index with its own list of keys, so a
// new entry here needs its key at the same position there.
constexpr ABTestType kAllTests[] = {
    ABTestType::RoadBlock, ABTestType::New_Slots, ABTestType::Token_2x_reward, ABTestType::Lotto,  ABTestType::Lotto_AD,
    ABTestType::Ball_AD,   ABTestType::Span,      ABTestType::AD_Bll,          ABTestType::Banner, ABTestType::InterAD,
    ABTestType::Video,
};

TEST_F(AbTestTest, NoServerAssignmentLeavesEveryTestInItsDefaultGroup) {
  ServerABTestData& data = ServerABTestData::Of(*app);
  // An absent reply, an empty object, an array, a bare string and JSON null must all read as no
  // assignment at all, which is different from the group "X".
  const std::optional<Json> replies[] = {std::nullopt, Json::object(), Json::array({"B"}), Json("B"), Json()};
  for (const auto& tags : replies) {
    data.SetTags(tags ? &*tags : nullptr);
    for (ABTestType type : kAllTests) {
      EXPECT_EQ(data.GetServerABTestInfo(type), std::nullopt) << (tags ? tags->dump() : "absent");
      EXPECT_FALSE(data.IsGroup(type, "B"));
    }
  }
}

TEST_F(AbTestTest, AServerAssignmentNamesTheGroupOfEachKeyAndXForTheRest) {
  ServerABTestData& data = ServerABTestData::Of(*app);
  const Json tags = Json::parse(R"({"lotto":"B","bidding":"C","new_slots":2,"span":null,"ad_ball":"A"})");
  data.SetTags(&tags);
  struct Case {
    ABTestType type;
    const char* group;
  };
  // The number 2 under "new_slots" comes back as the text "2". A null value (span), a key that is
  // not in the tags (road_block) and the cast value 11 all give "X".
  const Case cases[] = {
      {ABTestType::Lotto, "B"},           {ABTestType::Video, "C"},
      {ABTestType::New_Slots, "2"},       {ABTestType::Span, "X"},
      {ABTestType::AD_Bll, "A"},          {ABTestType::RoadBlock, "X"},
      {static_cast<ABTestType>(11), "X"},
  };
  for (const Case& c : cases) EXPECT_EQ(data.GetServerABTestInfo(c.type), c.group) << static_cast<int>(c.type);
  EXPECT_TRUE(data.IsGroup(ABTestType::Lotto, "B"));

  data.SetTags(nullptr);  // the next login's reply has none
  // Null tags have to wipe the earlier ones, so Lotto goes from "B" to no value and not to "X".
  EXPECT_EQ(data.GetServerABTestInfo(ABTestType::Lotto), std::nullopt);
}

TEST(ServerABTestDataKeys, EveryTestHasItsServerKey) {
  const char* keys[] = {"road_block", "new_slots", "new_multiple", "lotto", "new_lotto_ad", "new_ball_ad",
                        "span",       "ad_ball",   "banner",       "inter", "bidding"};
  for (std::size_t i = 0; i < std::size(kAllTests); ++i) EXPECT_EQ(ServerABTestData::KeyOf(kAllTests[i]), keys[i]);
  EXPECT_EQ(ServerABTestData::KeyOf(static_cast<ABTestType>(-1)), std::nullopt);
}

TEST_F(AbTestTest, TheLocalRecordIsReadAttachedAndStoredBack) {
  struct Case {
    std::optional<std::string> stored;
    std::string blockAB;
  };
  // Missing, empty, broken and non-object text all end in an empty blockAB instead of an error.
  const Case cases[] = {
      {std::nullopt, ""}, {"", ""},         {R"({"blockAB":"C"})", "C"}, {R"({"blockAB":"B","other":1})", "B"},
      {"{broken", ""},    {R"(["C"])", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(none)"));
    // Without this the row with no stored text would read what the row before it left behind.
    DataManager::ClearData(*app);
    if (c.stored) DataManager::SetString(*app, "Zorbo_Player_AB_Data", *c.stored);
    PlayerAbTest& record = PlayerData::InitAbTest(*app);
    EXPECT_EQ(record.blockAB, c.blockAB);
    // The addresses must match: edits made through the returned reference are what playerAB->Save
    // writes later.
    EXPECT_EQ(&record, &*PlayerData::Account(*app).playerAB);
    // The record is stored again at once in its own form, so {"blockAB":"B","other":1} loses
    // "other" and broken text is replaced.
    EXPECT_EQ(DataManager::GetString(*app, "Zorbo_Player_AB_Data"), R"({"blockAB":")" + c.blockAB + R"("})");
  }
  PlayerData::InitAbTest(*app).blockAB = "B";
  PlayerData::Account(*app).playerAB->Save(*app);
  Restart();
  EXPECT_EQ(PlayerData::InitAbTest(*app).blockAB, "B");
}

}  // namespace
