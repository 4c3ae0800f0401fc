/*
 * Turns the server's configuration into lookups for the rest of the client. Init keeps a copy of
 * the whole tree, derives the fruit, cash, region and wheel data from it, and calls the
 * configured-handler last. Later reads go either to those derived containers or through ConfigAt,
 * which walks the stored tree by path; the reward and ad unit lookups build on it. Pointers and
 * references handed out lead into data that the next Init replaces, so they must not be kept
 * across it.
 */
#include "client/data/player_config.h"

#include <nlohmann/json.hpp>

#include "client/data/server_ab_test_data.h"
#include "client/framework/json_tool.h"
#include "client/app/game_platform.h"
#include "engine/app/app.h"

struct PlayerConfig::Tree {
  Json config;
  Json fruits = Json::object();  ///< fruit configurations by id text
  Json switches;
  // Stays empty when `media_source` is not sent, which lets MediaSource return null; a missing
  // `switch` is a null Json instead.
  std::optional<Json> apple;
};

namespace {

// Returns a pointer into `object`, valid only as long as that object lives unchanged. A value that
// is no object gives null just like a missing name, so callers can chain lookups without checking
// the kind first.
const Json* Member(const Json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

RewardConfig ToRewardConfig(const Json& element) {
  return RewardConfig(JsonTool::GetInt(element, "order"), static_cast<REDWARD_ID>(JsonTool::GetInt(element, "type")),
                      JsonTool::GetFloat(element, "amount"));
}

// Searches linearly and opens a new group only when no key matches, which keeps the groups in
// first-seen order. Each group holds its own copy of the item.
void AddToGroup(std::vector<CashGroup>& groups, std::string_view key, const CashItem& item) {
  for (CashGroup& group : groups) {
    if (group.key == key) {
      group.items.push_back(item);
      return;
    }
  }
  groups.push_back(CashGroup{std::string(key), {item}});
}

}  // namespace

// Starts with an empty tree so that reads before the first Init find nothing instead of following
// a null mTree.
PlayerConfig::PlayerConfig() : mTree(std::make_unique<Tree>()) {}
PlayerConfig::~PlayerConfig() = default;

void PlayerConfig::Init(const Json& config, bool xmasEnabled) {
  mTree = std::make_unique<Tree>();
  // The containers below are filled by appending, so entries of an earlier configuration would
  // stay and double up if they were not cleared here.
  cashConfig.clear();
  dollarCashConfig.clear();
  coinCashConfig.clear();
  xmasItem.reset();
  atPayStates.clear();
  atPayProvince.clear();
  Token_reward_amount = 0;
  dialRewards.clear();

  mTree->config = config;

  if (const Json* fruits = Member(config, "fruit_configs"); fruits && fruits->is_object()) {
    int counts[3] = {0, 0, 0};
    for (const auto& [key, entry] : fruits->items()) {
      const int level = JsonTool::GetInt(entry, "level");
      if (level < 1 || level > 3) continue;
      Json stored = entry;
      // Numbers the fruits within their level in the order the object yields them: two fruits of
      // level 2 get 1 and 2, while level 1 counts from 1 on its own. The number goes into a copy,
      // so the tree returned by Config keeps the entry as received.
      stored["order"] = ++counts[level - 1];
      mTree->fruits[key] = std::move(stored);
    }
  }

  if (const Json* cash = Member(config, "cash"); cash && cash->is_array()) {
    for (const Json& element : *cash) {
      std::optional<CashItem> item = CashItemExtansion::ToCashItem(element);
      if (!item) continue;
      cashConfig.push_back(*item);
      // An item of type "5" outside the event joins neither catalogue and stays in cashConfig
      // only, as do types other than "1" and "2".
      if (item->in_type == "1" || (item->in_type == "5" && xmasEnabled)) {
        AddToGroup(dollarCashConfig, "dollar", *item);
        if (item->in_type == "5") xmasItem = *item;
      } else if (item->in_type == "2") {
        // The price text itself is the key, so two items share a tier only if their in_amount
        // strings are equal character for character.
        AddToGroup(coinCashConfig, item->in_amount, *item);
      }
    }
  }

  if (const Json* switches = Member(config, "switch")) mTree->switches = *switches;
  if (const Json* apple = Member(config, "media_source")) mTree->apple = *apple;

  if (const Json* zorbo = Member(config, "zorbo")) {
    const Json* provinces = Member(*zorbo, "zorbo_province");
    // Both conditions must hold; otherwise the region list and the name map stay empty and
    // GetZorboProvince hands back the key it was given.
    if (JsonTool::GetInt(*zorbo, "zorbo_wallet") == 1 && provinces && provinces->is_object()) {
      for (const auto& [key, name] : provinces->items()) {
        atPayStates.push_back(key);
        atPayProvince[key] = JsonTool::GetString(*provinces, key);
      }
    }
  }

  // ConfigAt reads mTree->config, so this works only because the new configuration was stored
  // there above.
  if (const Json* spans = ConfigAt("reward_configs#span_reward"); spans && spans->is_array()) {
    for (const Json& element : *spans) {
      if (!element.is_object()) continue;
      DialReward reward;
      reward.order = JsonTool::GetInt(element, "order");
      reward.type = static_cast<ItemType>(JsonTool::GetInt(element, "type"));
      reward.amount = JsonTool::GetFloat(element, "amount");
      dialRewards.push_back(reward);
    }
  }

  if (const Json* stage = Member(config, "multiple_stage_reward_config"))
    Token_reward_amount = JsonTool::GetInt(*stage, "amount");

  // Must stay the last step: the handler may read any of the derived fields, and it runs again
  // after each further Init.
  if (mOnConfigured) mOnConfigured();
}

const Json& PlayerConfig::Config() const { return mTree->config; }
const Json& PlayerConfig::Switch() const { return mTree->switches; }
const Json* PlayerConfig::MediaSource() const { return mTree->apple ? &*mTree->apple : nullptr; }

const Json* PlayerConfig::ConfigAt(std::string_view path) const {
  const Json* at = &mTree->config;
  // Each round resolves one name and cuts it off with its "#". For "reward_configs#span_reward"
  // the first round finds `reward_configs`, and the second sees no "#" left, so cut is npos,
  // substr takes the rest and the result is returned, found or not.
  while (true) {
    const std::size_t cut = path.find('#');
    at = Member(*at, path.substr(0, cut));
    if (!at || cut == std::string_view::npos) return at;
    path.remove_prefix(cut + 1);
  }
}

std::optional<RewardConfig> PlayerConfig::GetRewardConfig(std::string_view path, int order) const {
  const Json* list = ConfigAt(path);
  if (!list || !list->is_array()) return std::nullopt;
  for (const Json& element : *list)
    if (element.is_object() && JsonTool::GetInt(element, "order") == order) return ToRewardConfig(element);
  return std::nullopt;
}

std::optional<std::vector<RewardConfig>> PlayerConfig::GetRewardConfigList(std::string_view path) const {
  const Json* list = ConfigAt(path);
  if (!list || !list->is_array()) return std::nullopt;
  std::vector<RewardConfig> rewards;
  for (const Json& element : *list)
    if (element.is_object()) rewards.push_back(ToRewardConfig(element));
  return rewards;
}

const Json* PlayerConfig::GetFruitConfig(int id) const { return Member(mTree->fruits, std::to_string(id)); }

std::string PlayerConfig::AdUnit(std::string_view kind, std::string_view builtIn) const {
  const Json* custom = ConfigAt("ad_unit#" + std::string(kind) + "#custom");
  // An empty list counts as missing, so the search moves on to the next one. An id sent as a
  // number is turned into its JSON text, for example 123 into "123".
  auto first = [custom](std::string_view list) -> std::optional<std::string> {
    const Json* ids = custom ? Member(*custom, list) : nullptr;
    if (!ids || !ids->is_array() || ids->empty()) return std::nullopt;
    const Json& id = ids->front();
    return id.is_string() ? id.get<std::string>() : id.dump();
  };
  std::optional<std::string> id;
  // List "B" is tried only for group "B" of the `Video` test, and that one test decides for inter
  // and banner units too. Without an id from it, a "B" player falls back to the same lists as the
  // others.
  if (ServerABTestData::Of(GetApp()).IsGroup(ABTestType::Video, "B")) id = first("B");
  if (!id) id = first("A");
  if (!id) id = first("X");
  return id ? *id : std::string(builtIn);
}

std::string PlayerConfig::GetRewardVideoADID(std::string_view builtIn) const { return AdUnit("video", builtIn); }
std::string PlayerConfig::GetInterVideoID(std::string_view builtIn) const { return AdUnit("inter", builtIn); }
std::string PlayerConfig::GetBannerVideoID(std::string_view builtIn) const { return AdUnit("banner", builtIn); }

std::optional<std::string> PlayerConfig::GetAppleMark() const {
  // The platform is tested first, so on Android the configured media source is never looked at.
  if (GetApp().Get<GamePlatform>().IsAndroid()) return "Android";
  const Json* apple = MediaSource();
  if (!apple || !JsonTool::ContainsKey(*apple, "organic_media_source")) return std::nullopt;
  return JsonTool::GetString(*apple, "organic_media_source");
}

std::string PlayerConfig::GetZorboProvince(std::string_view key) const {
  auto it = atPayProvince.find(key);
  return it == atPayProvince.end() ? std::string(key) : it->second;
}

// Init copied each item into cashConfig, into a group and perhaps into xmasItem. All copies have
// to change together, or the views would show different stock for the same id.
void PlayerConfig::UpdateCashAmountById(std::string_view id, std::string_view amount) {
  auto update = [id, amount](CashItem& item) {
    if (item.id == id) item.amount = amount;
  };
  for (CashItem& item : cashConfig) update(item);
  for (std::vector<CashGroup>* groups : {&dollarCashConfig, &coinCashConfig})
    for (CashGroup& group : *groups)
      for (CashItem& item : group.items) update(item);
  if (xmasItem) update(*xmasItem);
}

// The result points into `groups` and is lost once that vector is cleared or grows.
const CashGroup* PlayerConfig::FindCashGroup(const std::vector<CashGroup>& groups, std::string_view key) {
  for (const CashGroup& group : groups)
    if (group.key == key) return &group;
  return nullptr;
}
