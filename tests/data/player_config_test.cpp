/*
 * Checks how PlayerConfig turns a server configuration reply into reward lists, fruit entries,
 * cash groups, wallet regions and ad unit ids. The fixture loads the same reply through Init for
 * each test, and several tests call Init again with other JSON to see that derived data is
 * replaced. Raw values are reached by paths whose steps are separated by '#'. Some answers also
 * depend on other state of the same App: ad units on the tags in ServerABTestData, and the Apple
 * mark on GamePlatform.
 */
#include "client/data/player_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/data/server_ab_test_data.h"
#include "client/framework/json.h"
#include "client/app/game_platform.h"
#include "engine/app/app.h"
#include "tests/support/temp_folder.h"

namespace {

using ::testing::ElementsAre;

// A configuration reply cut down to what each rule needs.
const char* const kConfig = R"({
  "reward_configs": {
    "jar_reward": [
      {"order": 1, "type": 4, "amount": 1},
      {"order": 2, "type": "5", "amount": "2.5"},
      "not a reward",
      {"order": 2, "type": 1, "amount": 9}
    ],
    "span_reward": [
      {"order": 1, "type": 2, "amount": 1000},
      {"order": 7, "type": 1, "amount": 0.1}
    ]
  },
  "fruit_configs": {
    "3": {"level": 2, "name": "cherry"},
    "1": {"level": 1},
    "9": {"level": 0},
    "4": {"level": 2},
    "6": {"level": 3},
    "x": 5
  },
  "cash": [
    {"id": "1", "name": "PayPal", "in_type": "1", "in_amount": "50", "out_amount": "50", "icon": "PAYPAL"},
    {"id": "2", "name": "Amazon", "in_type": "2", "in_amount": "5000000", "amount": "3"},
    {"id": "3", "name": "Christmas Card", "in_type": "5", "in_amount": "320"},
    "broken",
    {"id": "4", "name": "Zorbo Wallet", "in_type": "2", "in_amount": "15000000", "amount": 8},
    {"id": "5", "name": "Other", "in_type": "3"},
    {"id": "6", "name": "Amazon 2", "in_type": "2", "in_amount": "5000000"}
  ],
  "switch": {"lotto": 1},
  "media_source": {"organic_media_source": "apple_search"},
  "zorbo": {"zorbo_wallet": 1, "zorbo_province": {"CA": "California", "NY": "New York"}},
  "multiple_stage_reward_config": {"amount": 2000},
  "ad_unit": {
    "video": {"custom": {"A": ["video-a"], "B": ["video-b1", "video-b2"], "X": ["video-x"]}},
    "inter": {"custom": {"B": [], "X": ["inter-x"]}},
    "banner": {"custom": {"B": ["banner-b"]}}
  }
})";

// The member order is needed: app takes its options from dir, and config refers to the instance
// that belongs to app. All three exist before the constructor body calls Init, and they are
// destroyed in reverse, so the App is gone before its folder.
class PlayerConfigTest : public ::testing::Test {
 protected:
  PlayerConfigTest() { config.Init(Json::parse(kConfig), /*xmasEnabled=*/true); }

  // Reduces items to their ids, so one comparison covers both the content and the order of a list.
  std::vector<std::string> Ids(const std::vector<CashItem>& items) {
    std::vector<std::string> ids;
    for (const CashItem& item : items) ids.push_back(item.id);
    return ids;
  }

  pegtest::TempFolder dir;
  engine::App app{dir.AppOptions()};
  PlayerConfig& config = *PlayerConfig::Instance(app);
};

TEST_F(PlayerConfigTest, PathsWalkObjectsAndStopAtAnythingElse) {
  EXPECT_EQ(config.ConfigAt("switch#lotto")->get<int>(), 1);
  EXPECT_TRUE(config.ConfigAt("reward_configs#jar_reward")->is_array());
  // A path steps through object members alone. "deeper" fails because lotto is a number, "0" is
  // not taken as an array index, and an empty path matches nothing.
  for (const char* path :
       {"reward_configs#missing", "nothing", "switch#lotto#deeper", "reward_configs#jar_reward#0", ""})
    EXPECT_EQ(config.ConfigAt(path), nullptr) << path;

  PlayerConfig& bare = *PlayerConfig::Instance(app);
  // After a reply without reward_configs, the jar path that resolved above must lead nowhere.
  // ConfigAt then gives null and the reward getters give no value.
  bare.Init(Json::parse(R"({"switch": {}})"), false);
  EXPECT_EQ(bare.ConfigAt("reward_configs#jar_reward"), nullptr);
  EXPECT_EQ(bare.GetRewardConfigList("reward_configs#jar_reward"), std::nullopt);
  EXPECT_EQ(bare.GetRewardConfig("reward_configs#jar_reward", 1), std::nullopt);
}

TEST_F(PlayerConfigTest, RewardListsReadTheirElementsLeniently) {
  auto list = config.GetRewardConfigList("reward_configs#jar_reward");
  ASSERT_TRUE(list);
  // Types and amounts written as text are converted, so "5" and "2.5" become COIN_BLOCK and 2.5.
  // The element that is a plain string is skipped, and both entries with order 2 are kept.
  EXPECT_THAT(*list, ElementsAre(RewardConfig(1, REDWARD_ID::FRUIT, 1), RewardConfig(2, REDWARD_ID::COIN_BLOCK, 2.5f),
                                 RewardConfig(2, REDWARD_ID::COIN, 9)));
  // Two entries have order 2, and the first in the list wins: COIN_BLOCK and not COIN.
  EXPECT_EQ(config.GetRewardConfig("reward_configs#jar_reward", 2), RewardConfig(2, REDWARD_ID::COIN_BLOCK, 2.5f));
  EXPECT_EQ(config.GetRewardConfig("reward_configs#jar_reward", 3), std::nullopt);
  // "switch" exists but is an object, so it gives no list rather than an empty one.
  EXPECT_EQ(config.GetRewardConfigList("switch"), std::nullopt);
}

TEST_F(PlayerConfigTest, FruitsAreNumberedWithinTheirLevelInKeyOrder) {
  struct Case {
    int id, level, order;
  };
  // The reply has no "order"; it is added while loading. Fruits 3 and 4 share level 2 and get 1
  // and 2 by key, and the count starts again at 1 for fruit 6 on level 3.
  for (const Case& c : {Case{3, 2, 1}, Case{4, 2, 2}, Case{1, 1, 1}, Case{6, 3, 1}}) {
    const Json* fruit = config.GetFruitConfig(c.id);
    ASSERT_NE(fruit, nullptr) << c.id;
    EXPECT_EQ((*fruit)["level"], c.level) << c.id;
    EXPECT_EQ((*fruit)["order"], c.order) << c.id;
  }
  EXPECT_EQ((*config.GetFruitConfig(3))["name"], "cherry");
  // Fruit 9 is in the reply but has level 0, so it is left out and looks the same as fruit 2,
  // which is not there.
  EXPECT_EQ(config.GetFruitConfig(9), nullptr);
  EXPECT_EQ(config.GetFruitConfig(2), nullptr);
}

TEST_F(PlayerConfigTest, TheCatalogueIsGroupedIntoDollarItemsAndTokenTiers) {
  // The flat list keeps the reply's order and drops the element that is not an object. Item 5
  // appears here but in neither kind of group, as its in_type is "3".
  EXPECT_EQ(Ids(config.cashConfig), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  ASSERT_EQ(config.dollarCashConfig.size(), 1u);
  EXPECT_EQ(config.dollarCashConfig[0].key, "dollar");
  // Items with in_type "1" and "5" share the single dollar group. Item 3 is listed there and is
  // also held as xmasItem.
  EXPECT_EQ(Ids(config.dollarCashConfig[0].items), (std::vector<std::string>{"1", "3"}));
  ASSERT_TRUE(config.xmasItem);
  EXPECT_EQ(config.xmasItem->id, "3");

  // Items with in_type "2" are grouped by in_amount, so 2 and 6 share a tier. The tiers are not in
  // text order, which would put "15000000" first.
  ASSERT_EQ(config.coinCashConfig.size(), 2u);
  EXPECT_EQ(config.coinCashConfig[0].key, "5000000");
  EXPECT_EQ(Ids(config.coinCashConfig[0].items), (std::vector<std::string>{"2", "6"}));
  EXPECT_EQ(config.coinCashConfig[1].key, "15000000");
  EXPECT_EQ(config.coinCashConfig[1].items[0].amount, "8");
  // The result points into the vector that was passed in, so it must not be used after that vector
  // changes.
  EXPECT_EQ(PlayerConfig::FindCashGroup(config.coinCashConfig, "15000000"), &config.coinCashConfig[1]);
  EXPECT_EQ(PlayerConfig::FindCashGroup(config.coinCashConfig, "1"), nullptr);

  // Item 2 is held both in the flat list and in its tier, and the update has to reach both. Item 6
  // in the same tier keeps its empty amount.
  config.UpdateCashAmountById("2", "0");
  EXPECT_EQ(config.coinCashConfig[0].items[0].amount, "0");
  EXPECT_EQ(config.cashConfig[1].amount, "0");
  EXPECT_EQ(config.coinCashConfig[0].items[1].amount, "");

  config.Init(Json::parse(kConfig), /*xmasEnabled=*/false);
  EXPECT_EQ(Ids(config.dollarCashConfig[0].items), (std::vector<std::string>{"1"}));
  EXPECT_FALSE(config.xmasItem);
  EXPECT_EQ(config.coinCashConfig[0].items[0].amount, "3");  // a new configuration replaces the old
}

TEST_F(PlayerConfigTest, WalletRegionsWheelPrizesAndTheStageRewardAreTakenOut) {
  EXPECT_THAT(config.atPayStates, ElementsAre("CA", "NY"));
  EXPECT_EQ(config.GetZorboProvince("NY"), "New York");
  // A code without a name is returned unchanged.
  EXPECT_EQ(config.GetZorboProvince("TX"), "TX");
  EXPECT_EQ(config.Token_reward_amount, 2000);
  ASSERT_EQ(config.dialRewards.size(), 2u);
  EXPECT_EQ(config.dialRewards[1].order, 7);
  // A raw type of 1 is Dollar here, whereas the jar list reads the same 1 as REDWARD_ID::COIN, so
  // the two enums must not be mixed.
  EXPECT_EQ(config.dialRewards[1].type, ItemType::Dollar);
  EXPECT_FLOAT_EQ(config.dialRewards[1].amount, 0.1f);

  config.Init(Json::parse(kConfig), true);
  // Loading the same reply again must replace the wheel prizes; appending them would give 4.
  EXPECT_EQ(config.dialRewards.size(), 2u);

  // Either a wallet that is switched off or a missing province list leaves no regions. The regions
  // from the Init before must be gone too, so "CA" is no longer translated.
  for (const char* zorbo :
       {R"({"zorbo_wallet": 0, "zorbo_province": {"CA": "California"}})", R"({"zorbo_wallet": 1})"}) {
    Json reply = Json::parse(kConfig);
    reply["zorbo"] = Json::parse(zorbo);
    config.Init(reply, true);
    EXPECT_TRUE(config.atPayStates.empty()) << zorbo;
    EXPECT_EQ(config.GetZorboProvince("CA"), "CA") << zorbo;
  }
}

TEST_F(PlayerConfigTest, EachInitEndsByTellingTheConfiguredHandler) {
  int told = 0;
  config.SetOnConfigured([&] {
    ++told;
    EXPECT_EQ(config.Token_reward_amount, 2000);
  });
  config.Init(Json::parse(kConfig), false);
  // Setting the handler does not report the Init that the fixture has already run, so the count is
  // 1 and not 2.
  EXPECT_EQ(told, 1);
}

TEST_F(PlayerConfigTest, AdUnitsFollowTheVideoGroupWithFallbacks) {
  struct Case {
    const char* tags;  ///< abtest_tags, or null for none
    const char* video;
    const char* inter;
    const char* banner;
  };
  // The group comes from the "bidding" tag. Without tags, video uses list A, inter has no A and
  // takes X, and banner has neither and uses the argument. In group B the first of two video ids
  // is taken, and the empty inter list counts as missing. With "lotto" alone the bidding group is
  // "X", yet video still uses list A and not its own X list.
  const Case cases[] = {
      {nullptr, "video-a", "inter-x", "built-in"},
      {R"({"bidding":"B"})", "video-b1", "inter-x", "banner-b"},
      {R"({"bidding":"A"})", "video-a", "inter-x", "built-in"},
      {R"({"lotto":"B"})", "video-a", "inter-x", "built-in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tags ? c.tags : "no tags");
    std::optional<Json> tags;
    if (c.tags) tags = Json::parse(c.tags);
    ServerABTestData::Of(app).SetTags(tags ? &*tags : nullptr);
    EXPECT_EQ(config.GetRewardVideoADID("built-in"), c.video);
    EXPECT_EQ(config.GetInterVideoID("built-in"), c.inter);
    EXPECT_EQ(config.GetBannerVideoID("built-in"), c.banner);
  }
  Json noLists = Json::parse(kConfig);
  // Only a B list is left, and a player without a group must not be given it, so the argument is
  // returned.
  noLists["ad_unit"]["video"]["custom"] = Json::parse(R"({"B": ["only-b"]})");
  config.Init(noLists, false);
  ServerABTestData::Of(app).SetTags(nullptr);
  EXPECT_EQ(config.GetRewardVideoADID("built-in"), "built-in");
}

TEST_F(PlayerConfigTest, TheAppleMarkIsAndroidOnAndroidElseTheOrganicSource) {
  // The App starts on Android, where the mark is fixed even though the reply names an organic
  // source.
  EXPECT_EQ(config.GetAppleMark(), "Android");
  app.Get<GamePlatform>().Set(GamePlatform::kIos);
  EXPECT_EQ(config.GetAppleMark(), "apple_search");
  config.Init(Json::parse(R"({"switch": {}})"), false);
  // The platform is still iOS here, so the mark depends on media_source, which this reply does not
  // have.
  EXPECT_EQ(config.GetAppleMark(), std::nullopt);
  EXPECT_EQ(config.MediaSource(), nullptr);
}

}  // namespace
