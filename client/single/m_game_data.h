#pragma once
// The single mode's store on the device: stage, best score, stars, fruits,
// ball skins and the local leaderboard, all stored preferences under keys
// beginning "mj_". Nothing of it touches the main mode's record or saves.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class App;
}

class MGameData {
 public:
  MGameData() = delete;

  static constexpr int kFruitKinds = 25;  ///< fruit ids 1–25
  static constexpr int kBallSkins = 9;    ///< skin indexes 0–8
  static constexpr int kDefaultSkin = -1;
  static constexpr int kRankEntries = 10;  ///< generated entries per board
  static constexpr int kUnranked = 999;    ///< shown as "999+"
  enum RankBoard { kScoreBoard = 1, kStarBoard = 2 };

  /// One leaderboard row as stored: name, score, stars and avatar number.
  struct RankEntry {
    std::string name;
    int score = 0;
    int stars = 0;
    int avatar = 0;
    bool operator==(const RankEntry&) const = default;
  };

  static int GetPlayerstage(engine::App& app);
  static void SetPlayerstage(engine::App& app, int stage);

  static int GetPlayerHighScore(engine::App& app);
  /// Stores `score` only when it beats the best one.
  static void SetPlayerHighScore(engine::App& app, int score);

  /// The best result of `stage`, 0–3.
  static int GetStageStars(engine::App& app, int stage);
  /// The total the star board shows.
  static int GetPlayerAllStars(engine::App& app);
  /// A finished stage: its best result is kept per stage, and the total grows
  /// by what the result improves on that best, so replaying a stage never
  /// counts its stars twice.
  static void AddPlayerAllStars(engine::App& app, int stage, int stars);

  /// Six digits, made on the first start.
  static std::string GetUserId(engine::App& app);
  /// The first start: a player id at least 500000 and below 999999.
  static void InitUserData(engine::App& app);

  static int GetFruit(engine::App& app, int fruitId);
  /// Adds `count` (may be negative; a count never falls below 0) and
  /// dispatches kMRefreshFruit. Ids outside 1–25 are ignored.
  static void AddFruitByIndex(engine::App& app, int fruitId, int count);
  /// How many fruit ids 1–25 the player owns at least one of.
  static int GetFruitCollect(engine::App& app);

  /// The skin in use, −1 for the default one.
  static int GetUserUseBallIndex(engine::App& app);
  static void SetUserUseBallIndex(engine::App& app, int skin);
  static bool IsBallSkinBought(engine::App& app, int skin);
  /// Marks the skin bought; the price is the shop's to take.
  static void ShopBallBuy(engine::App& app, int skin);

  static int GetRank(engine::App& app, RankBoard board);
  static void SetRank(engine::App& app, RankBoard board, int rank);

  /// Ten generated entries per board, made anew at every start of the mode.
  static void InitRankData(engine::App& app);
  static std::vector<RankEntry> GetRankData(engine::App& app, RankBoard board);
  /// The rank bookkeeping at each visit of the leaderboard; `now` in Unix seconds.
  static void UpdateRanks(engine::App& app, std::int64_t now);
};
