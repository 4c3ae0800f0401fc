#pragma once
// The typed reply of "sync/sync": the envelope, the confirmed state
// (`game_info`) and the balances the server booked.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/framework/json.h"

/// A reply that is JSON but does not read as the typed reply: a member of the
/// wrong kind (an object where a number belongs, a text that is no number).
class ReplyFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BaseNotification {
  std::string name;
  Json value;
};

struct GameInfoData {
  int user_id = 0;
  std::string ball_lifestamp;
  std::string ball_extra;
  std::string desktop_stage;
  std::string jar_stage;
  std::string jar_reserve;
  std::string jar_fruit_stage;
  std::string jar_fruit_reserve;
  std::string skill_reserve;
  std::string slots_common_reserve;
  std::string super_slots1_reserve;
  std::string super_slots2_reserve;
  std::string slots_ad_reserve;
  std::string fruit_1_reserve;
  std::string fruit_2_reserve;
  std::string float_reserve;
  int daily_output = 0;
  std::string last_change;
  std::string fix_slots;
  std::string opportunity_ad_ball;
  std::string users_fruit;
  int daily_boom = 0;
  int daily_split_ball = 0;
  int daily_big_dollar = 0;
  int daily_big_coin = 0;
  int daily_super_slots_ad = 0;
  int daily_multiple_stage_reward = 0;
  std::string span_free_reserve;
  std::string span_ad_reserve;
  int daily_span_max = 0;
  int daily_span = 0;
  int fix_span = 0;
  int daily_span_free_ad = 0;
  Json lotto;      ///< null when the reply has none
  Json christmas;  ///< null when the reply has none
  /// The member as received. The state machine's merge reads it, since a
  /// counter the reply left out must stay unknown rather than become 0.
  Json source;
};

struct BalanceData {
  double money = 0;
  std::int64_t chips = 0;
};

struct SyncData {
  GameInfoData game_info;
  std::optional<BalanceData> balance;  ///< none when the reply has none: the local balances stand
  int daily_video_times = 0;
};

struct SyncMsgResponce {
  int code = 0;
  std::int64_t time = 0;
  std::string message;
  std::vector<BaseNotification> notification;
  std::optional<SyncData> data;  ///< none when the reply has no (or a null) "data"

  /// Reads a reply text. Absent members keep their defaults; numbers may
  /// come as texts and texts as numbers. Throws ReplyFormatError when the
  /// text is not JSON, not an object, or a member has the wrong kind, and
  /// when `game_info` or `balance` holds a value out of its alphabet or range
  /// (server_values.h).
  static SyncMsgResponce Parse(const std::string& content);
};
