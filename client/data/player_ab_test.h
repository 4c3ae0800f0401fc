#pragma once
// The local record of the older client-side A/B test, kept under its own
// preference key (not in the player save) and handed to the server once, as
// `road_block`, with the version check.
#include <string>

namespace engine {
class App;
}

struct PlayerAbTest {
  std::string blockAB;

  /// The stored record (a fresh one when the preference is missing, empty or
  /// not a JSON object), stored back at once. PlayerData::InitAbTest attaches
  /// it to the account at launch.
  static PlayerAbTest Load(engine::App& app);
  /// Stores the record as JSON under "Zorbo_Player_AB_Data".
  void Save(engine::App& app) const;

  bool operator==(const PlayerAbTest&) const = default;
};
