#pragma once
// The server configuration as received after login, with the parts the game
// reads often taken out once: fruit levels, the cash-out catalogue by price
// tier, the wallet regions, the wheel prizes. A shared manager on
// "GlobalSingleton".
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/data/cash_item.h"
#include "client/data/reward_config.h"
#include "client/framework/json.h"
#include "client/app/base_singleton.h"

class PlayerConfig : public BaseSingleton<PlayerConfig> {
 public:
  PlayerConfig();
  ~PlayerConfig() override;

  /// Takes the configuration reply (`xmasEnabled`: the Christmas event runs,
  /// which puts its card into the dollar catalogue) and then tells the
  /// configured-handler. A second call replaces everything the first derived.
  void Init(const Json& config, bool xmasEnabled);
  /// Called at the end of every Init: the attribution decision waits for the configuration.
  void SetOnConfigured(std::function<void()> handler) { mOnConfigured = std::move(handler); }

  /// The whole configuration (null before Init), its `switch` object, its `media_source` object.
  const Json& Config() const;
  const Json& Switch() const;
  const Json* MediaSource() const;

  /// The value at a path of member names joined by "#" (`reward_configs#jar_reward`);
  /// null when a member is missing or a step before the last is not an object.
  const Json* ConfigAt(std::string_view path) const;
  /// The first element of the array at `path` whose `order` is `order`.
  std::optional<RewardConfig> GetRewardConfig(std::string_view path, int order) const;
  /// Every object element of the array at `path`; nothing (not an empty
  /// list) when the path leads to no array.
  std::optional<std::vector<RewardConfig>> GetRewardConfigList(std::string_view path) const;
  /// The fruit's configuration, with `level` (1–3) and `order` (1, 2, … within its level).
  const Json* GetFruitConfig(int id) const;

  /// Ad unit ids from `ad_unit#<kind>#custom`: the first of list "B" while the
  /// `Video` test is "B" and that list exists, else the first of "A", else of
  /// "X", else `builtIn` (the platform's default rewarded-video unit).
  std::string GetRewardVideoADID(std::string_view builtIn) const;
  std::string GetInterVideoID(std::string_view builtIn) const;
  std::string GetBannerVideoID(std::string_view builtIn) const;

  /// "Android" on the Android paths; otherwise `media_source#organic_media_source`, if sent.
  std::optional<std::string> GetAppleMark() const;
  /// A wallet region's display name; the key itself when it has none.
  std::string GetZorboProvince(std::string_view key) const;
  /// Sets the stock text of every catalogue item with `id`, in every grouping.
  void UpdateCashAmountById(std::string_view id, std::string_view amount);
  /// The group of `key` in `groups`; null when there is none.
  static const CashGroup* FindCashGroup(const std::vector<CashGroup>& groups, std::string_view key);

  // Taken out of the configuration by Init.
  std::vector<CashItem> cashConfig;                               ///< every catalogue item, in order
  std::vector<CashGroup> dollarCashConfig;                        ///< one group "dollar"
  std::vector<CashGroup> coinCashConfig;                          ///< one group per token price, in first-seen order
  std::optional<CashItem> xmasItem;                               ///< the Christmas card, while the event runs
  std::vector<std::string> atPayStates;                           ///< wallet region keys, in order
  std::map<std::string, std::string, std::less<>> atPayProvince;  ///< region key → display name
  int Token_reward_amount = 0;
  std::vector<DialReward> dialRewards;

 private:
  std::string AdUnit(std::string_view kind, std::string_view builtIn) const;

  struct Tree;
  std::unique_ptr<Tree> mTree;
  std::function<void()> mOnConfigured;
};
