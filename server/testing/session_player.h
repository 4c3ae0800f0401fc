#pragma once
// An honest client for tests and benchmarks: it keeps its own copy of the
// economy from a login's game_info, plays random but possible changes by the
// client's rules (balls, hits, kills, fills, pass rewards, slot spins, token
// wheel spins), writes them with the shared command grammar, and adds up what
// they earn the way the client's state machine does. Hits, gate passes and
// pass rewards come only from balls it dropped, a few per ball as on the board.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "server/auth/request_params.h"

namespace pegfall::server::testing {

using Json = nlohmann::ordered_json;

/// One section of the log.
struct Batch {
  int begin = 0;  ///< first change number
  int end = 0;    ///< last change number
  std::string command;
  std::int64_t cents = 0;  ///< money the changes earn, in cents
  std::int64_t chips = 0;
  ParamMap beginState;  ///< "stage_begin", "fix_slots_begin", "change_begin_time"
  ParamMap endState;    ///< the state members of "sync/sync" at the batch's end
};

class SessionPlayer {
 public:
  /// `loginData`: a login reply's "data"; `configs`: the "configs" reply's "data".
  SessionPlayer(const Json& loginData, const Json& configs, std::uint64_t seed);

  /// Plays exactly `count` changes at server time `now`, as one section.
  Batch Play(int count, std::int64_t now);
  /// The "sync/sync" parameters (without the four common ones) of `batches` joined into one shot.
  static ParamMap SyncParams(const std::vector<Batch>& batches);
  /// A login's "sync_data": the same shot as one JSON text.
  static std::string CachedShot(const std::vector<Batch>& batches);
  /// After a confirmed sync: the server's state is the client's again.
  void Confirm(const Json& gameInfo);

  int LastChange() const { return mLastChange; }
  /// Claimed balance so far, as the client shows it.
  std::int64_t Chips() const { return mChips; }

 private:
  void Load(const Json& gameInfo);
  int BallCount(std::int64_t now) const;
  std::string BoardText() const;
  ParamMap EndState() const;
  // Each play records its changes through `write`; false when it cannot happen now or needs more than `left` changes.
  bool TryPlay(int left, std::int64_t now, Batch& batch, const std::function<void(char, const std::string&)>& write);

  std::mt19937_64 mRng;
  std::map<int, std::pair<int, double>> mJarRewards;   ///< order → (type, amount)
  std::map<int, std::pair<int, double>> mSpanRewards;  ///< order → (type, amount)
  std::array<int, 49> mBoard{};
  std::map<std::string, std::string> mTexts;  ///< reserve and stage texts by key
  std::map<std::string, int> mCounters;       ///< counters by key
  std::array<int, 25> mFruits{};
  std::int64_t mStamp = 0;
  int mExtra = 0;
  int mLastChange = 0;
  std::int64_t mChips = 0;
  std::int64_t mCents = 0;  ///< the money balance as the client shows it
  int mHitsLeft = 0;    ///< hits the balls dropped so far may still make
  int mGatesLeft = 0;   ///< of those balls, the ones that may still pass the slot gate
  int mPassesLeft = 0;  ///< and the ones that may still collect a pass reward
};

}  // namespace pegfall::server::testing
