#pragma once
// The lotto record as the server sends it (login and sync "game_info.lotto",
// and "lotto/info" for its `info`): today's ticket, the last draw with the
// ticket that took part, the prize, the server's number groups and the past
// draws. Field names are the JSON keys. Read leniently: a missing member is
// an empty record or list, never an error.
#include <cstdint>
#include <string>
#include <vector>

#include "client/framework/json.h"

/// Five main numbers (0–59) and a lucky number; empty while `commons` is.
struct LottoNumData {
  int lucky = -1;
  std::vector<int> commons;

  bool Empty() const { return commons.empty(); }
  static LottoNumData FromJson(const Json& j);
  Json ToJson() const;
  bool operator==(const LottoNumData&) const = default;
};

struct LottoCurrent {
  std::int64_t end_at = 0;
  std::string date;
  std::int64_t end_timestamp = 0;  ///< the draw time, server seconds
  LottoNumData choose;             ///< the ticket for the open draw
  std::vector<LottoNumData> randoms;  ///< the server's groups for quick pick
};

struct LottoReward {
  int type = 0;  ///< 2 tokens, anything else dollars
  int amount = 0;
  int match_number = 0;  ///< 0: no prize
};

struct LottoResult {
  LottoNumData choose;  ///< the ticket of the last draw
  LottoNumData result;  ///< the drawn numbers; empty until drawn
  LottoReward reward;
  std::int64_t date = 0;  ///< YYYYMMDD, sent back when the draw is settled
};

struct LottoInfo {
  LottoCurrent current;
  LottoResult result;
  std::string msg;  ///< "no official" while there is no drawn result
  std::vector<LottoNumData> last_day_random_numbers;  ///< groups for the new-group second chance

  static constexpr const char* kNoOfficial = "no official";
  static LottoInfo FromJson(const Json& j);
  Json ToJson() const;
};

struct LottoHistoryItem : LottoNumData {
  std::string date;  ///< eight digits: year, month, day
};

struct LottoData {
  LottoInfo info;
  std::vector<LottoHistoryItem> history;

  static LottoData FromJson(const Json& j);
  Json ToJson() const;
};
