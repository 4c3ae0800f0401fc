#pragma once
// The "sync/sync" request parameters a joined shot makes, after the four
// common ones, in the order the server reads them.
#include <string>
#include <vector>

#include "client/economy/state_change.h"
#include "client/framework/json.h"

namespace economy {

struct SyncParameter {
  std::string name;
  std::string value;

  bool operator==(const SyncParameter&) const = default;
};

/// The 30 parameters of `shot`, with the per-section totals of
/// StateMachine::JoinMoneyChangeShot and JoinChipsChangeShot.
std::vector<SyncParameter> SyncParameters(const StateChangeShot& shot, const Json& moneyChange,
                                          const Json& chipsChange);

}  // namespace economy
