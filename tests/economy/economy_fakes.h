#pragma once
// Test doubles of what the state machine is built with (clock, sync requests,
// configuration, player balances) and a complete login `game_info`. Plain
// C++: the economy benchmark uses them too.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/economy/state_machine.h"
#include "client/economy/state_machine_host.h"
#include "client/framework/json.h"

namespace econtest {

constexpr std::int64_t kStartTime = 1'700'000'000;

struct FakeClock : economy::ServerClock {
  std::int64_t now = kStartTime;
  std::int64_t GetServerTime() const override { return now; }
};

/// Thrown by a double set to fail, as a listener behind it would.
struct ListenerFailure : std::runtime_error {
  ListenerFailure() : std::runtime_error("a listener failed") {}
};

struct RecordingSync : economy::SyncRequester {
  std::vector<bool> syncs;  ///< the `now` of each request
  std::vector<Json> lottos;
  std::vector<std::string> caches;
  bool failing = false;  ///< each request and lotto hand-over is taken, then throws
  void SyncStateToServer(bool now) override {
    syncs.push_back(now);
    if (failing) throw ListenerFailure();
  }
  void SetLottoInfo(const Json& lotto, bool changeTime) override {
    lottos.push_back(lotto);
    lottoChangeTime = changeTime;
    if (failing) throw ListenerFailure();
  }
  void SetStateCache(std::string_view text) override { caches.emplace_back(text); }
  bool lottoChangeTime = true;
};

struct FakeConfig : economy::EconomyConfig {
  std::map<std::pair<std::string, int>, economy::RewardConfig> rewards;
  std::map<int, int> fruitLevels;
  bool newSlots = true;

  void Reward(std::string_view path, int order, economy::REDWARD_ID type, float amount) {
    rewards[{std::string(path), order}] = {order, type, amount};
  }

  std::optional<economy::RewardConfig> GetRewardConfig(std::string_view path, int order) const override {
    auto it = rewards.find({std::string(path), order});
    if (it == rewards.end()) return std::nullopt;
    return it->second;
  }
  std::optional<int> GetFruitLevel(int fruitId) const override {
    auto it = fruitLevels.find(fruitId);
    if (it == fruitLevels.end()) return std::nullopt;
    return it->second;
  }
  economy::SkillData GetSkillDataByType(economy::SkillType type) const override {
    const int t = static_cast<int>(type);
    return {t * 10, "title" + std::to_string(t), "desc" + std::to_string(t), t % 2};
  }
  bool IsNewSlotVariant() const override { return newSlots; }
};

struct RecordingLedger : economy::PlayerLedger {
  struct Credit {
    economy::CurrencyType type;
    float amount;
    bool refresh;
    bool save;
  };
  std::vector<Credit> credits;
  int ballsSpent = 0;
  bool failing = false;  ///< each credit is taken, then its refresh throws
  bool AddCurrency(economy::CurrencyType type, float amount, bool refresh, bool save) override {
    credits.push_back({type, amount, refresh, save});
    if (failing) throw ListenerFailure();
    return true;
  }
  void ReducePower() override { ++ballsSpent; }
};

/// The four doubles together, handed to a state machine as its host.
struct FakeHost {
  FakeClock clock;
  RecordingSync sync;
  FakeConfig config;
  RecordingLedger ledger;

  FakeHost() {
    using economy::REDWARD_ID;
    constexpr std::string_view jar = economy::StateMachine::kJarRewardPath;
    config.Reward(jar, 1, REDWARD_ID::COIN, 0.5f);
    config.Reward(jar, 2, REDWARD_ID::TOKEN, 500);
    config.Reward(jar, 3, REDWARD_ID::BALL, 3);
    config.Reward(jar, 4, REDWARD_ID::FRUIT, 1);
    config.Reward(jar, 5, REDWARD_ID::COIN_BLOCK, 5);
    config.Reward(jar, 6, REDWARD_ID::TOKEN_BLOCK, 5);
    constexpr std::string_view skill = economy::StateMachine::kSkillRewardPath;
    config.Reward(skill, 1, REDWARD_ID::TOKEN_DOUBLE, 45);
    config.Reward(skill, 2, REDWARD_ID::SLOTS, 0);
    config.Reward(skill, 3, REDWARD_ID::BALL_JUMP, 0);
    for (int id = 1; id <= 25; ++id) config.fruitLevels[id] = id % 3 + 1;
  }

  economy::StateMachineHost Host() { return {clock, sync, config, ledger}; }
};

/// A login `game_info` with every member and queues of ten or more outcomes;
/// a full regenerating ball supply; 10 changes already confirmed.
inline Json LoginInfo() {
  Json info = Json::object();
  info["desktop_stage"] = std::string(49, '5');
  info["users_fruit"] = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
  info["daily_output"] = 100;
  info["last_change"] = "10";
  info["jar_stage"] = "abcd";
  info["jar_fruit_stage"] = "0000";
  info["jar_reserve"] = "abcdefabcd";
  info["jar_fruit_reserve"] = "abcdefghij";
  info["skill_reserve"] = "abcabcabca";
  info["slots_common_reserve"] = "aaaaaaaaaa";
  info["super_slots1_reserve"] = "aaaaaaaaaa";
  info["super_slots2_reserve"] = "aaaaaaaaaaaa";
  info["slots_ad_reserve"] = "aaaaaaaaaa";
  info["fruit_1_reserve"] = "abcdefghij";
  info["fruit_2_reserve"] = "abcdefghij";
  info["daily_super_slots_ad"] = 3;
  info["opportunity_ad_ball"] = "5";
  info["fix_slots"] = "0";
  info["daily_boom"] = 2;
  info["daily_split_ball"] = 2;
  info["ball_extra"] = 0;
  info["ball_lifestamp"] = kStartTime - 2 * 18000;
  info["daily_multiple_stage_reward"] = 1;
  info["span_free_reserve"] = "abcdefghij";
  info["span_ad_reserve"] = "abcdefghij";
  info["daily_span_max"] = 5;
  info["daily_span"] = 5;
  info["fix_span"] = 0;
  info["daily_span_free_ad"] = 1;
  return info;
}

}  // namespace econtest
