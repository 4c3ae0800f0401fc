#pragma once
// The single mode's leaderboard (masked): the ten generated players and the
// player, by best score or by stars, the first ten in rows and the player's
// own row below with the rank it has reached. Opening it runs the rank
// bookkeeping of the store, then shows the score board.
#include <array>
#include <string>
#include <vector>

#include "client/framework/panel_base.h"
#include "client/single/m_game_data.h"

namespace engine {
class App;
class GameObject;
class Image;
class Text;
}  // namespace engine

/// One row: the medal background of ranks 1–3 (no number), the player's own
/// background with the number, the avatar, the score or the stars, the name.
struct MRankItem {
  engine::GameObject* root = nullptr;
  engine::Image* background = nullptr;
  engine::Text* medal = nullptr;
  engine::Text* number = nullptr;
  engine::Text* avatar = nullptr;
  engine::Text* value = nullptr;
  engine::Text* name = nullptr;

  /// `position` 1-based; `own`: the player's row under the board.
  void Show(int position, const MGameData::RankEntry& entry, MGameData::RankBoard board, bool own);
  /// "12." below 999, else "999+".
  static std::string NumberText(int position);
};

class MRankPanel : public PanelBase {
 public:
  static constexpr int kRows = MGameData::kRankEntries;

  /// A board as shown: everyone sorted best first, and where the player stands.
  struct Standing {
    std::vector<MGameData::RankEntry> entries;  ///< the generated ones and the player's, sorted
    int own = -1;                               ///< the player's index in `entries`
  };
  /// The player's entry: name "Glimmerball_" + id, best score, star total, avatar id mod 15.
  static MGameData::RankEntry PlayerEntry(engine::App& app);
  /// The generated entries of `board` and the player's, highest first.
  static Standing Rank(engine::App& app, MGameData::RankBoard board);

  engine::GameObject* scoreTab = nullptr;
  engine::GameObject* starTab = nullptr;
  engine::GameObject* closeBtn = nullptr;
  std::array<MRankItem, kRows> rows{};
  MRankItem ownRow;

  static MRankPanel& Build(engine::GameObject& canvas);

  /// Shows `board` unless it is the one shown. A player among the first ten
  /// has that place stored as the board's rank.
  void ShowBoard(MGameData::RankBoard board);
  MGameData::RankBoard Shown() const { return mShown; }

 protected:
  void OnInit() override;
  void OnShow() override;

 private:
  MGameData::RankBoard mShown = MGameData::kScoreBoard;
  bool mAnyShown = false;
};
