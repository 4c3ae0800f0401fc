#pragma once
// The JSON form of the player record's parts, for the sources that save or
// print them (the whole record's form is in player_data.cpp).
// Members are written in declaration order; on reading, a member that is
// missing keeps its new-record value (older saves lack newer fields) and a
// member of the wrong type fails the whole read.
#include <nlohmann/json.hpp>

#include "client/data/player_account_data.h"
#include "client/data/player_game_data.h"

namespace player_record_json {

template <class J, class T>
void Read(const J& j, const char* name, T& out) {
  const auto& object = j.template get_ref<const typename J::object_t&>();
  if (auto it = object.find(name); it != object.end()) it->second.get_to(out);
}

}  // namespace player_record_json

template <class J>
void to_json(J& j, const PlayerCurrency& c) {
  j = J{{"coin", c.coin}, {"dollar", c.dollar}};
}

template <class J>
void from_json(const J& j, PlayerCurrency& c) {
  player_record_json::Read(j, "coin", c.coin);
  player_record_json::Read(j, "dollar", c.dollar);
}

// The saved fields, in file order.
// clang-format off
#define PEGFALL_ACCOUNT_FIELDS(X) \
  X(userId)                       \
  X(auth)                         \
  X(idfa)                         \
  X(currency)                     \
  X(power)                        \
  X(powerRecoverEndTime)          \
  X(powerBuyCount)                \
  X(abGroup)                      \
  X(loginDay)                     \
  X(isOranic)                     \
  X(lastLoginDate)                \
  X(lastRateTimeStamp)            \
  X(slot_times)                   \
  X(slot_refresh)                 \
  X(music)                        \
  X(audio)                        \
  X(vibration)                    \
  X(useBallCount)                 \
  X(isTriggerRate)                \
  X(rate5Star)                    \
  X(currencyType)                 \
  X(countryCode)                  \
  X(country)                      \
  X(lastLoginTimeStamp)           \
  X(registerVersion)              \
  X(Token2x_time)                 \
  X(Token2X_cool_time)

#define PEGFALL_GAME_FIELDS(X) \
  X(skillCount)                \
  X(gridCount)                 \
  X(todayGridCount)            \
  X(todayPassCount)            \
  X(fruitCountList)            \
  X(skillRefreshCount)         \
  X(skillRefreshTotal)         \
  X(roleId)
// clang-format on

template <class J>
void to_json(J& j, const PlayerAccountData& a) {
  j = J::object();
#define PEGFALL_WRITE(field) j[#field] = a.field;
  PEGFALL_ACCOUNT_FIELDS(PEGFALL_WRITE)
#undef PEGFALL_WRITE
}

template <class J>
void from_json(const J& j, PlayerAccountData& a) {
#define PEGFALL_READ(field) player_record_json::Read(j, #field, a.field);
  PEGFALL_ACCOUNT_FIELDS(PEGFALL_READ)
#undef PEGFALL_READ
}

template <class J>
void to_json(J& j, const PlayerGameData& g) {
  j = J::object();
#define PEGFALL_WRITE(field) j[#field] = g.field;
  PEGFALL_GAME_FIELDS(PEGFALL_WRITE)
#undef PEGFALL_WRITE
}

template <class J>
void from_json(const J& j, PlayerGameData& g) {
#define PEGFALL_READ(field) player_record_json::Read(j, #field, g.field);
  PEGFALL_GAME_FIELDS(PEGFALL_READ)
#undef PEGFALL_READ
}

#undef PEGFALL_ACCOUNT_FIELDS
#undef PEGFALL_GAME_FIELDS
