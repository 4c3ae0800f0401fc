#pragma once
// Where the board finds the economy state machine of the current login. The
// network layer owns it and replaces it on every login, so the board asks
// each time instead of keeping a reference.
#include <functional>

#include "engine/app/service.h"

namespace engine {
class App;
}
namespace economy {
class StateMachine;
}

class BoardContext final : public engine::Service {
 public:
  explicit BoardContext(engine::App&) {}
  static BoardContext& Get(engine::App& app);

  /// Installs the source; the launch code passes the login holder's accessor.
  void SetStateMachineSource(std::function<economy::StateMachine*()> source) { mSource = std::move(source); }
  /// The state machine now; null before a login (board operations then skip
  /// the economy and change only the screen).
  economy::StateMachine* Machine() const { return mSource ? mSource() : nullptr; }

  /// The store-rating check the game runs after money rewards; the game
  /// controller installs it.
  void SetRatePrompt(std::function<void()> check) { mRatePrompt = std::move(check); }
  void TriggerRate() const {
    if (mRatePrompt) mRatePrompt();
  }
  /// The big-win display of a money reward (dollars); the main panel installs it.
  void SetBigWin(std::function<void(float)> show) { mBigWin = std::move(show); }
  void ShowBigWin(float dollars) const {
    if (mBigWin) mBigWin(dollars);
  }

 private:
  std::function<economy::StateMachine*()> mSource;
  std::function<void()> mRatePrompt;
  std::function<void(float)> mBigWin;
};
