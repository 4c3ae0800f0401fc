#pragma once
// Parsed player states by the stored text they were read from. A sync reads
// the state, changes it and writes it back; the next sync of that player then
// finds the text it would parse already parsed. An entry is used only when the
// text in the store is exactly the cached one, so a rolled-back write or a
// change by another process never serves a stale state.
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/game/player_state.h"

namespace pegfall::server {

class PlayerStateCache {
 public:
  explicit PlayerStateCache(std::size_t capacity) : mCapacity(capacity) {}

  /// The state stored as `text`, parsed; throws std::runtime_error when the text is no stored state.
  PlayerState Read(std::int64_t userId, std::string_view text);
  /// Remembers that `text` is what `state` is written as.
  void Remember(std::int64_t userId, std::string text, const PlayerState& state);

 private:
  struct Entry {
    std::string text;
    PlayerState state;
    std::list<std::int64_t>::iterator age;
  };

  std::size_t mCapacity;
  std::mutex mMutex;
  std::unordered_map<std::int64_t, Entry> mEntries;
  std::list<std::int64_t> mAges;  ///< most recently used first
};

}  // namespace pegfall::server
