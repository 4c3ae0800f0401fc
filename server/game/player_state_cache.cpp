/*
 * Answers repeated reads of a player's state from memory, and parses and remembers the text on a
 * miss. The map and the age list change together under mMutex, so each entry's iterator stays on
 * its own list node.
 */
#include "server/game/player_state_cache.h"

namespace pegfall::server {

PlayerState PlayerStateCache::Read(std::int64_t userId, std::string_view text) {
  {
    std::lock_guard lock(mMutex);
    const auto found = mEntries.find(userId);
    if (found != mEntries.end() && found->second.text == text) {
      // Splicing moves the node without invalidating the stored iterator.
      mAges.splice(mAges.begin(), mAges, found->second.age);
      return found->second.state;
    }
  }
  // Parsed outside the lock, so a miss does not hold up other players.
  PlayerState state = ReadPlayerState(text);
  Remember(userId, std::string(text), state);
  return state;
}

void PlayerStateCache::Remember(std::int64_t userId, std::string text, const PlayerState& state) {
  if (mCapacity == 0) return;
  std::lock_guard lock(mMutex);
  const auto found = mEntries.find(userId);
  if (found != mEntries.end()) {
    found->second.text = std::move(text);
    found->second.state = state;
    mAges.splice(mAges.begin(), mAges, found->second.age);
    return;
  }
  if (mEntries.size() >= mCapacity) {
    // The map entry goes first, because its key is read from the list node.
    mEntries.erase(mAges.back());
    mAges.pop_back();
  }
  mAges.push_front(userId);
  mEntries.emplace(userId, Entry{std::move(text), state, mAges.begin()});
}

}  // namespace pegfall::server
