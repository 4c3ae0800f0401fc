/*
 * Stores the single mode's progress as key-value pairs through DataManager and derives the
 * leaderboard from them. Getters supply the default for a key not yet written, and keys for
 * stages, fruits, skins and ranks are a prefix plus a number. The high score and star totals feed
 * UpdateRanks, which compares them with the values of the previous visit to move the player's
 * rank. The other leaderboard entries are random and packed into one string each.
 */
#include "client/single/m_game_data.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "client/data/data_manager.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "engine/app/app.h"

namespace {

// These names are the storage format: after a rename, the value saved under the old name is no
// longer found and the default is returned.
constexpr std::string_view kStage = "mj_player_stage";
constexpr std::string_view kHighScore = "mj_player_high_score";
constexpr std::string_view kStagePrefix = "mj_player_star_";
constexpr std::string_view kAllStars = "mj_player_all_stars";
constexpr std::string_view kUserId = "mj_player_user_id";
constexpr std::string_view kFruitPrefix = "mj_user_fruit_";
constexpr std::string_view kBallSkin = "mj_user_ball_skin";
constexpr std::string_view kSkinPrefix = "mj_ball_skin_";
constexpr std::string_view kRankPrefix = "mj_player_rank_";
constexpr std::string_view kLastDataPrefix = "mj_player_lastData_";
constexpr std::string_view kRankLastUpdate = "mj_rank_last_update";

/// Ranks a high score or star total must pass before the player is ranked at all.
constexpr int kScoreRankFloor = 8000;
// The floor itself is not enough: 30 stars leave the player unranked, 31 give a rank.
constexpr int kStarRankFloor = 30;
/// Seconds without progress after which the player's rank slips.
constexpr std::int64_t kRankSlipSeconds = 7200;

std::string Key(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }

// The board number comes first, so entry 3 of one board does not overwrite entry 3 of the other.
std::string EntryKey(MGameData::RankBoard board, int i) {
  return std::to_string(static_cast<int>(board)) + "_Guest_Player_" + std::to_string(i);
}

// Text without a leading number, or one too large for an int, gives 0; "12ab" gives 12.
int ParseInt(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Kept as text and parsed to 64 bits. Before anything is stored it reads as 0, so the current time
// then counts as a long gap.
std::int64_t RankLastUpdate(engine::App& app) {
  std::string text = DataManager::GetString(app, kRankLastUpdate, "0");
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

/// One board's step of the bookkeeping: progress since the last visit moves
/// the rank up; a long time without any moves it down.
void UpdateRank(engine::App& app, MGameData::RankBoard board, int value, int floor, std::int64_t now,
                bool progressStoresTime) {
  // For the score board, a last value of 7000 and a new one of 9000 pass the floor of 8000, so a
  // rank of 50 improves by the random step. From rank 3 the step would go below 1, and the clamp
  // at the end gives 1.
  const int last = DataManager::GetInt(app, Key(kLastDataPrefix, board), 0);
  int rank = MGameData::GetRank(app, board);
  if (last < value && value > floor) {
    rank -= app.Rng().Range(5, 10);
    if (progressStoresTime) DataManager::SetString(app, kRankLastUpdate, std::to_string(now));
  } else if (now - RankLastUpdate(app) > kRankSlipSeconds) {
    rank += app.Rng().Range(10, 30);
    // Restarts the wait, so the next slip needs more than another 7200 seconds. Both boards read
    // this one time.
    DataManager::SetString(app, kRankLastUpdate, std::to_string(now));
  }
  // A rank is a place on the board: never above first.
  MGameData::SetRank(app, board, std::max(rank, 1));
}

}  // namespace

int MGameData::GetPlayerstage(engine::App& app) { return DataManager::GetInt(app, kStage, 1); }
// Unlike the high score, the stage may go down: a return to stage 1 is stored too.
void MGameData::SetPlayerstage(engine::App& app, int stage) { DataManager::SetInt(app, kStage, stage); }

int MGameData::GetPlayerHighScore(engine::App& app) { return DataManager::GetInt(app, kHighScore, 0); }
void MGameData::SetPlayerHighScore(engine::App& app, int score) {
  if (score > GetPlayerHighScore(app)) DataManager::SetInt(app, kHighScore, score);
}

int MGameData::GetStageStars(engine::App& app, int stage) { return DataManager::GetInt(app, Key(kStagePrefix, stage), 0); }
int MGameData::GetPlayerAllStars(engine::App& app) { return DataManager::GetInt(app, kAllStars, 0); }

void MGameData::AddPlayerAllStars(engine::App& app, int stage, int stars) {
  const int best = GetStageStars(app, stage);
  // A replay with no more stars than the stage's best changes nothing, so replays cannot inflate
  // the total.
  if (stars <= best) return;
  DataManager::SetInt(app, Key(kStagePrefix, stage), stars);
  // Adds only the improvement: going from 1 star to 3 raises the total by 2. The old best must be
  // read before the line above overwrites it.
  DataManager::SetInt(app, kAllStars, GetPlayerAllStars(app) + stars - best);
}

std::string MGameData::GetUserId(engine::App& app) { return DataManager::GetString(app, kUserId); }

void MGameData::InitUserData(engine::App& app) {
  // Drawn once; later starts find the stored id and keep it.
  if (GetUserId(app).empty()) DataManager::SetString(app, kUserId, std::to_string(app.Rng().Range(500000, 999999)));
}

int MGameData::GetFruit(engine::App& app, int fruitId) { return DataManager::GetInt(app, Key(kFruitPrefix, fruitId), 0); }

void MGameData::AddFruitByIndex(engine::App& app, int fruitId, int count) {
  if (fruitId < 1 || fruitId > kFruitKinds) return;
  // A negative count takes fruit away, and the stock stops at 0: 2 owned and a count of -5 leave
  // 0.
  DataManager::SetInt(app, Key(kFruitPrefix, fruitId), std::max(0, GetFruit(app, fruitId) + count));
  EventCenter::Get(app).Dispatch(GEventId::kMRefreshFruit);
}

int MGameData::GetFruitCollect(engine::App& app) {
  int owned = 0;
  // Counts kinds, not pieces: five of one fruit and none of the others give 1.
  for (int id = 1; id <= kFruitKinds; ++id) owned += GetFruit(app, id) > 0 ? 1 : 0;
  return owned;
}

int MGameData::GetUserUseBallIndex(engine::App& app) { return DataManager::GetInt(app, kBallSkin, kDefaultSkin); }
void MGameData::SetUserUseBallIndex(engine::App& app, int skin) { DataManager::SetInt(app, kBallSkin, skin); }
// A skin never bought reads as -1, while ShopBallBuy stores 1.
bool MGameData::IsBallSkinBought(engine::App& app, int skin) { return DataManager::GetInt(app, Key(kSkinPrefix, skin), -1) >= 0; }
void MGameData::ShopBallBuy(engine::App& app, int skin) { DataManager::SetInt(app, Key(kSkinPrefix, skin), 1); }

int MGameData::GetRank(engine::App& app, RankBoard board) {
  return DataManager::GetInt(app, Key(kRankPrefix, board), kUnranked);
}
void MGameData::SetRank(engine::App& app, RankBoard board, int rank) { DataManager::SetInt(app, Key(kRankPrefix, board), rank); }

// Overwrites all entries on each call, and the controller calls it at every start, so the rivals
// change from run to run. Each entry is "name#score#stars#index", the order GetRankData reads.
void MGameData::InitRankData(engine::App& app) {
  for (RankBoard board : {kScoreBoard, kStarBoard}) {
    for (int i = 0; i < kRankEntries; ++i) {
      engine::Random& rng = app.Rng();
      // Separate statements fix the order of the draws; inside the one long expression below, C++
      // would leave it open.
      const int name = rng.Range(100000, 500000);
      const int score = rng.Range(100000, 300000);
      const int stars = rng.Range(300, 500);
      DataManager::SetString(app, EntryKey(board, i),
                             "Glimmerball_" + std::to_string(name) + "#" + std::to_string(score) + "#" +
                                 std::to_string(stars) + "#" + std::to_string(i));
    }
  }
}

std::vector<MGameData::RankEntry> MGameData::GetRankData(engine::App& app, RankBoard board) {
  std::vector<RankEntry> entries;
  for (int i = 0; i < kRankEntries; ++i) {
    std::string text = DataManager::GetString(app, EntryKey(board, i));
    std::vector<std::string_view> parts;
    std::string_view rest = text;
    // Each '#' closes a part, and the text after the last one is added below as the fourth.
    // "Glimmerball_123456#150000#400#7" gives the name, 150000, 400 and 7. The parts are views
    // into text, so they are copied before it goes away.
    for (std::size_t at; (at = rest.find('#')) != std::string_view::npos; rest.remove_prefix(at + 1))
      parts.push_back(rest.substr(0, at));
    parts.push_back(rest);
    if (parts.size() != 4) continue;  // not generated yet, or not ours
    entries.push_back({std::string(parts[0]), ParseInt(parts[1]), ParseInt(parts[2]), ParseInt(parts[3])});
  }
  return entries;
}

void MGameData::UpdateRanks(engine::App& app, std::int64_t now) {
  const int high = GetPlayerHighScore(app);
  const int stars = GetPlayerAllStars(app);
  UpdateRank(app, kScoreBoard, high, kScoreRankFloor, now, false);
  UpdateRank(app, kStarBoard, stars, kStarRankFloor, now, true);
  // Must follow UpdateRank, which stores a rank of at least 1 even for a player below the floor.
  if (high <= kScoreRankFloor) SetRank(app, kScoreBoard, kUnranked);
  if (stars <= kStarRankFloor) SetRank(app, kStarBoard, kUnranked);
  // Written last, because UpdateRank needs the previous visit's values to see progress.
  DataManager::SetInt(app, Key(kLastDataPrefix, kScoreBoard), high);
  DataManager::SetInt(app, Key(kLastDataPrefix, kStarBoard), stars);
}
