#pragma once
// How the parts of the player record reach the whole record: the balances
// and the saving. PlayerData::Setup installs the App's player record here;
// before that every call throws std::logic_error, as the record itself would.
namespace engine {
class App;
}

struct PlayerCurrency;

class RecordKeeper {
 public:
  static RecordKeeper& Of(engine::App& app);
  static void Install(engine::App& app, RecordKeeper* keeper);

  virtual PlayerCurrency& Balances() = 0;
  virtual void Save() = 0;
  /// Saved at the end of a frame, at most once a second.
  virtual void SaveSoon() = 0;

 protected:
  ~RecordKeeper() = default;
};
