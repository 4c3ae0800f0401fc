/*
 * Reads and changes slot fields of the account through PlayerData::Account, which loads the record
 * on first use; every change hands the whole record to Save at once.
 */
#include "client/data/player_slot_data.h"

#include "client/data/player_data.h"

int PlayerSlotData::GetLoginDay(engine::App& app) { return PlayerData::Account(app).loginDay; }
int PlayerSlotData::GetSlotTimes(engine::App& app) { return PlayerData::Account(app).slot_times; }
bool PlayerSlotData::GetSlotRefresh(engine::App& app) { return PlayerData::Account(app).slot_refresh; }

void PlayerSlotData::Reduce_SlotTimes(engine::App& app) {
  --PlayerData::Account(app).slot_times;
  PlayerData::Save(app);
}

// Separate from lastLoginDate, which CheckNewDay keeps.
void PlayerSlotData::SetLoginDay(engine::App& app, int day) {
  PlayerData::Account(app).loginDay = day;
  PlayerData::Save(app);
}

void PlayerSlotData::SetSlotTimes(engine::App& app, int times) {
  PlayerData::Account(app).slot_times = times;
  PlayerData::Save(app);
}
