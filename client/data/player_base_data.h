#pragma once
// The common base of the two parts of the player record: the record runs
// both events on its parts, account first.

class PlayerBaseData {
 public:
  virtual ~PlayerBaseData() = default;
  /// The record was just created.
  virtual void OnNewPlayer() {}
  /// The local date changed since the last check.
  virtual void OnNewDay() {}

  bool operator==(const PlayerBaseData&) const = default;

 protected:
  PlayerBaseData() = default;
  PlayerBaseData(const PlayerBaseData&) = default;
  PlayerBaseData& operator=(const PlayerBaseData&) = default;
};
