#pragma once
// The slot allowance fields of the App's account record.
namespace engine {
class App;
}

class PlayerSlotData {
 public:
  PlayerSlotData() = delete;

  static int GetLoginDay(engine::App& app);
  static int GetSlotTimes(engine::App& app);
  static bool GetSlotRefresh(engine::App& app);
  /// One slot of the day's allowance used; saves.
  static void Reduce_SlotTimes(engine::App& app);
  /// Both save.
  static void SetLoginDay(engine::App& app, int day);
  static void SetSlotTimes(engine::App& app, int times);
};
