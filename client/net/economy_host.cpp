/*
 * Adapts the client's global data to the interfaces the economy code works with. Three small
 * adapters answer for the clock, the configuration tables and the player's balances; each holds
 * just the App and looks up its source on every call. EconomyHost owns them together and hands
 * them out with the caller's sync requester, so economy code reaches PlayerConfig, PlayerCurrency
 * and the rest without depending on them.
 */
#include "client/net/economy_host.h"

#include <nlohmann/json.hpp>

#include "client/data/g_config.h"
#include "client/data/player_config.h"
#include "client/data/player_currency.h"
#include "client/data/player_data.h"
#include "client/data/server_ab_test_data.h"
#include "client/framework/json_tool.h"
#include "client/net/api_manager.h"
#include "client/net/net_bridge.h"
#include "client/net/net_clock.h"

namespace {

/// The server clock while APIManager lives; the device clock after.
class ManagerClock final : public economy::ServerClock {
 public:
  explicit ManagerClock(engine::App& app) : mApp(app) {}
  std::int64_t GetServerTime() const override {
    // The manager is looked up on each call and not kept, so the change to NetClock takes effect
    // at the first call after it goes.
    if (APIManager* api = APIManager::Instance(mApp)) return api->GetServerTime();
    return NetClock::Of(mApp).UnixSeconds();
  }

 private:
  engine::App& mApp;
};

class ConfigTables final : public economy::EconomyConfig {
 public:
  explicit ConfigTables(engine::App& app) : mApp(app) {}

  std::optional<economy::RewardConfig> GetRewardConfig(std::string_view path, int order) const override {
    PlayerConfig* config = PlayerConfig::Instance(mApp);
    if (!config) return std::nullopt;
    std::optional<RewardConfig> found = config->GetRewardConfig(path, order);
    if (!found) return std::nullopt;
    // The type is cast by number: configured values must match the numbering of
    // economy::REDWARD_ID.
    return economy::RewardConfig{found->order, static_cast<economy::REDWARD_ID>(found->type), found->amount};
  }

  std::optional<int> GetFruitLevel(int fruitId) const override {
    PlayerConfig* config = PlayerConfig::Instance(mApp);
    const Json* fruit = config ? config->GetFruitConfig(fruitId) : nullptr;
    // An unknown fruit and an entry without "level" both give nullopt, so a missing level can't
    // pass for level 0.
    if (!fruit || !JsonTool::ContainsKey(*fruit, "level")) return std::nullopt;
    return JsonTool::GetInt(*fruit, "level");
  }

  economy::SkillData GetSkillDataByType(economy::SkillType type) const override {
    SkillObject skill = GConfig::GetSkillDataByType(static_cast<int>(type));
    return {skill.coolTime, skill.skillTitle, skill.skillDesc, skill.skillUsingEffect};
  }

  bool IsNewSlotVariant() const override {
    NetBridge& bridge = NetBridge::Of(mApp);
    if (bridge.slotVariantFlag) {
      int flag = bridge.slotVariantFlag();
      // A bridge hook, when set, decides alone: 2 or -2 selects the new slots, while 0 or 1 gives
      // false without asking the AB test.
      return flag == 2 || flag == -2;
    }
    return ServerABTestData::Of(mApp).IsGroup(ABTestType::New_Slots, "B");
  }

 private:
  engine::App& mApp;
};

class AccountLedger final : public economy::PlayerLedger {
 public:
  explicit AccountLedger(engine::App& app) : mApp(app) {}
  bool AddCurrency(economy::CurrencyType type, float amount, bool refresh, bool save) override {
    // Both currency enums must keep the same numbering, since the cast doesn't translate.
    return PlayerCurrency::AddCurrency(mApp, static_cast<CurrencyType>(type), amount, refresh, save);
  }
  void ReducePower() override { PlayerData::Account(mApp).ReducePower(mApp); }

 private:
  engine::App& mApp;
};

}  // namespace

struct EconomyHost::Parts {
  explicit Parts(engine::App& app) : clock(app), config(app), ledger(app) {}
  ManagerClock clock;
  ConfigTables config;
  AccountLedger ledger;
};

EconomyHost::EconomyHost(engine::App& app, economy::SyncRequester& sync)
    : mParts(std::make_unique<Parts>(app)), mSync(sync) {}

// Defaulted here because unique_ptr needs the complete Parts to delete it, and the header only
// declares that type.
EconomyHost::~EconomyHost() = default;

// The adapters belong to mParts and are destroyed with this EconomyHost, so keep it alive while
// anything still uses them.
economy::StateMachineHost EconomyHost::Host() { return {mParts->clock, mSync, mParts->config, mParts->ledger}; }
