#pragma once
// The Christmas event record of the login and cash-out replies.
#include <cstdint>
#include <vector>

#include "client/framework/json.h"

struct XmasData {
  int login = 0;
  int login_reward = 0;
  int today = 0;
  int sock = 0;
  int activity_days = 0;
  std::vector<int> reward_status;
  std::int64_t end_timestamp = 0;  ///< server seconds
  std::vector<int> days_status;
  int payment = 0;

  /// Read leniently: absent or unreadable members keep their defaults.
  static XmasData FromJson(const Json& object);
  bool operator==(const XmasData&) const = default;
};
