#pragma once
// The reward, skill and currency kinds the state machine works with, and the
// records it reads from the server configuration.
#include <string>

#include "client/data/game_enums.h"
#include "client/data/reward_config.h"

namespace economy {

// The kinds are the game's shared enumerations; the state machine names them
// in its own namespace so its code reads the same on the client and in tests.
using ::CurrencyType;
using ::PassReward;
using ::REDWARD_ID;
using ::RewardConfig;
using ::SkillObject;
using ::SkillType;

/// The built-in description of a skill kind; title and description are
/// already looked up in the language table.
struct SkillData {
  int coolTime = 0;  ///< seconds
  std::string title;
  std::string desc;
  int effect = 0;
};

}  // namespace economy
