/*
 * Keeps one RecordKeeper pointer per App, so the record's parts can reach balances and saving
 * without including PlayerData.
 */
#include "client/data/record_keeper.h"

#include <stdexcept>

#include "engine/app/app.h"
#include "engine/app/service.h"

namespace {

class KeeperSlot final : public engine::Service {
 public:
  explicit KeeperSlot(engine::App&) {}
  // Not owned; PlayerData::Setup points it at the App's PlayerDataStore.
  RecordKeeper* keeper = nullptr;
};

}  // namespace

RecordKeeper& RecordKeeper::Of(engine::App& app) {
  RecordKeeper* keeper = app.Get<KeeperSlot>().keeper;
  if (!keeper) throw std::logic_error("the player record was used before PlayerData::Setup");
  return *keeper;
}

void RecordKeeper::Install(engine::App& app, RecordKeeper* keeper) { app.Get<KeeperSlot>().keeper = keeper; }
