/*
 * Ranks the player among the generated players and shows the result in a fixed set of rows. OnShow
 * updates the stored boards, then ShowBoard asks Rank for a sorted copy, fills the rows, stores
 * the player's place if it made the list and draws the own row from the stored rank. The tabs lead
 * to ShowBoard too, so both boards take the same path.
 */
#include "client/single/panels/m_rank_panel.h"

#include <algorithm>

#include "client/framework/game_tools.h"
#include "client/framework/panel_mgr.h"
#include "client/single/m_pictures.h"
#include "client/ui/ui_kit.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

// kRowGap is the distance between row centres, so 66-high rows stand 8 apart. Ten rows run from
// 300 down to -366, which leaves the own row at -455 clear of the last one.
constexpr float kRowWidth = 600, kRowHeight = 66, kRowGap = 74, kFirstRowY = 300, kOwnRowY = -455;
constexpr int kAvatarKinds = static_cast<int>(MPictures::kAvatars.size());

// Medal and number share one spot at the left; MRankItem::Show activates just one of them.
MRankItem BuildRow(engine::GameObject& card, const std::string& name, float y) {
  MRankItem row;
  row.background = &ui_kit::Box(card, name, {0, y}, {kRowWidth, kRowHeight}, ui_kit::kCardLine, 18);
  row.background->SetRaycastTarget(false);
  row.root = &row.background->Object();
  row.medal = &ui_kit::Label(*row.root, "Medal", "", {-250, 0}, {60, 60}, 40);
  row.number = &ui_kit::Label(*row.root, "Number", "", {-250, 0}, {90, 50}, 26);
  row.avatar = &ui_kit::Label(*row.root, "Avatar", "", {-170, 0}, {56, 56}, 38);
  row.name = &ui_kit::Label(*row.root, "Name", "", {-5, 0}, {250, 44}, 24);
  row.name->SetAlignment(engine::HAlign::Left, engine::VAlign::Middle);
  row.value = &ui_kit::Label(*row.root, "Value", "", {215, 0}, {150, 44}, 26, ui_kit::kSecondary);
  row.value->SetAlignment(engine::HAlign::Right, engine::VAlign::Middle);
  return row;
}

// The tab must carry an Image, as the result of GetComponent is used unchecked.
void Tint(engine::GameObject& tab, bool selected) {
  tab.GetComponent<engine::Image>()->SetColor(selected ? ui_kit::kPrimary : ui_kit::kGrey);
}

}  // namespace

std::string MRankItem::NumberText(int position) {
  // 998 gives "998." and 999 gives "999+".
  return position < MGameData::kUnranked ? std::to_string(position) + "." : std::to_string(MGameData::kUnranked) + "+";
}

void MRankItem::Show(int position, const MGameData::RankEntry& entry, MGameData::RankBoard board, bool own) {
  // The own row shows its number even in places 1 to 3, so it keeps its own background there.
  const bool medalled = !own && position >= 1 && position <= 3;
  if (own)
    background->SetColor(MPictures::kRankTop[3]);
  else if (medalled)
    background->SetColor(MPictures::kRankTop[static_cast<std::size_t>(position - 1)]);
  else
    background->SetColor(ui_kit::kCardLine);
  medal->Object().SetActive(medalled);
  if (medalled) medal->SetText(std::string(MPictures::kMedals[static_cast<std::size_t>(position - 1)]));
  number->Object().SetActive(!medalled);
  number->SetText(NumberText(position));
  avatar->SetText(std::string(MPictures::Avatar(entry.avatar)));
  value->SetText(std::to_string(board == MGameData::kScoreBoard ? entry.score : entry.stars));
  name->SetText(entry.name);
}

MGameData::RankEntry MRankPanel::PlayerEntry(engine::App& app) {
  const std::string id = MGameData::GetUserId(app);
  int number = 0;
  for (char c : id) number = c >= '0' && c <= '9' ? number * 10 + (c - '0') : number;
  return {"Glimmerball_" + id, MGameData::GetPlayerHighScore(app), MGameData::GetPlayerAllStars(app),
          number % kAvatarKinds};
}

MRankPanel::Standing MRankPanel::Rank(engine::App& app, MGameData::RankBoard board) {
  Standing standing{MGameData::GetRankData(app, board), -1};
  // Added last on purpose: Rank recognises the player by this final index after sorting.
  standing.entries.push_back(PlayerEntry(app));
  auto measure = [board](const MGameData::RankEntry& e) { return board == MGameData::kScoreBoard ? e.score : e.stars; };
  // Stable: the player comes after generated players of the same value.
  std::vector<std::size_t> order(standing.entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indexes instead of entries so the player can still be told apart. With generated values
  // 90 and 40 and a player at 70, the order becomes 0, 2, 1 and the player's index in the sorted
  // list is 1.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return measure(standing.entries[a]) > measure(standing.entries[b]);
  });
  std::vector<MGameData::RankEntry> sorted;
  for (std::size_t i : order) {
    if (i == standing.entries.size() - 1) standing.own = static_cast<int>(sorted.size());
    sorted.push_back(standing.entries[i]);
  }
  // Replaced only after the loop, which still reads the unsorted entries and their count.
  standing.entries = std::move(sorted);
  return standing;
}

MRankPanel& MRankPanel::Build(engine::GameObject& canvas) {
  ui_kit::Frame frame = ui_kit::PanelFrame(canvas, "MRankPanel", "string_m_rank_title", {680, 1120});
  MRankPanel& panel = frame.root.AddComponent<MRankPanel>();
  engine::GameObject& card = frame.card;
  panel.closeBtn = &ui_kit::CloseButton(card);
  panel.scoreTab = &ui_kit::TextButton(card, "ScoreTab", "string_m_score", {-140, 390}, {260, 72}, ui_kit::kPrimary, 28);
  panel.starTab = &ui_kit::TextButton(card, "StarTab", "string_m_stars", {140, 390}, {260, 72}, ui_kit::kGrey, 28);
  for (int i = 0; i < kRows; ++i)
    panel.rows[static_cast<std::size_t>(i)] =
        BuildRow(card, "Row" + std::to_string(i + 1), kFirstRowY - kRowGap * static_cast<float>(i));
  panel.ownRow = BuildRow(card, "Own", kOwnRowY);
  return panel;
}

void MRankPanel::OnInit() {
  bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  ui_kit::OnTap(*closeBtn, [this] { PanelMgr::HidePanel(*this); });
  ui_kit::OnTap(*scoreTab, [this] { ShowBoard(MGameData::kScoreBoard); });
  ui_kit::OnTap(*starTab, [this] { ShowBoard(MGameData::kStarBoard); });
}

void MRankPanel::OnShow() {
  engine::App& app = GetApp();
  // Comes before ShowBoard, which reads the boards and ranks this call may change.
  MGameData::UpdateRanks(app, GameTools::GetTimeStamp(true));
  // Without this reset ShowBoard would return early when the score board was the last one shown,
  // leaving old values in the rows.
  mAnyShown = false;
  ShowBoard(MGameData::kScoreBoard);
}

void MRankPanel::ShowBoard(MGameData::RankBoard board) {
  if (mAnyShown && board == mShown) return;
  mAnyShown = true;
  mShown = board;
  Tint(*scoreTab, board == MGameData::kScoreBoard);
  Tint(*starTab, board == MGameData::kStarBoard);
  engine::App& app = GetApp();
  const Standing standing = Rank(app, board);
  for (int i = 0; i < kRows; ++i) {
    MRankItem& row = rows[static_cast<std::size_t>(i)];
    // Rows beyond the number of entries are hidden.
    const bool filled = i < static_cast<int>(standing.entries.size());
    row.root->SetActive(filled);
    if (filled) row.Show(i + 1, standing.entries[static_cast<std::size_t>(i)], board, false);
  }
  // Index 3 is stored as rank 4. A player below the visible rows keeps the rank already in the
  // store, so the own row can show a number other than the place in this list. The write must
  // precede the GetRank below, or the own row would lag behind.
  if (standing.own >= 0 && standing.own < kRows) MGameData::SetRank(app, board, standing.own + 1);
  ownRow.Show(MGameData::GetRank(app, board), standing.entries[static_cast<std::size_t>(standing.own)], board, true);
}
