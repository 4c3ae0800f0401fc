#pragma once
// The small records read from the server configuration and the built-in
// skill tables.
#include <string>

#include "client/data/game_enums.h"

/// One element of a reward list of the configuration (`reward_configs#…`).
struct RewardConfig {
  int order = 0;
  REDWARD_ID type = REDWARD_ID::NONE;
  float amount = 0;
  SlotREDWARD_ID slotType = SlotREDWARD_ID::Null;  ///< set by the slot machine, never by the configuration

  RewardConfig() = default;
  RewardConfig(int order, REDWARD_ID type, float amount) : order(order), type(type), amount(amount) {}
  bool operator==(const RewardConfig&) const = default;
};

struct SlotRewardConfig {
  int order = 0;
  SlotREDWARD_ID type = SlotREDWARD_ID::Null;
  float amount = 0;

  SlotRewardConfig() = default;
  SlotRewardConfig(int order, SlotREDWARD_ID type, float amount) : order(order), type(type), amount(amount) {}
  bool operator==(const SlotRewardConfig&) const = default;
};

/// One prize of the wheel. `multiple` and `angle` are set when the wheel is laid out.
struct DialReward {
  int order = 0;  ///< 1–24, as the wheel reserves name it
  ItemType type = ItemType::Null;
  float amount = 0;  ///< the whole prize; `multiple` only splits it for the eye
  float multiple = 1;
  int angle = 0;  ///< degrees
  bool operator==(const DialReward&) const = default;
};

/// A main-mode skill. `skillTitle` and `skillDesc` are language-table keys;
/// the Big Bomb's are plain texts, which the table gives back unchanged.
struct SkillObject {
  int coolTime = 0;  ///< seconds the skill lasts; 0 = instant
  SkillType type = SkillType::CoinDouble;
  std::string skillDesc;
  std::string skillTitle;
  int skillUsingEffect = 0;
  int order = 0;  ///< position in the server's skill rewards, used to re-encode the skill
  bool operator==(const SkillObject&) const = default;
};

/// A single-mode skill; texts as for SkillObject.
struct MSkillObject {
  int coolTime = 0;
  MSkillType type = MSkillType::M_TokensDouble;
  std::string skillDesc;
  std::string skillTitle;
  bool operator==(const MSkillObject&) const = default;
};
