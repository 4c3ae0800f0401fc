#pragma once
// The lotto panel: the two number grids, the six ticket places, the draw
// shown number by number, the prize, the two second chances paid by a
// rewarded video, and doors to the history and the rules. The rules it
// follows are in lotto_rules.h; the record comes from and goes back to the
// player's server data (PlayerDataServer::LottoData), and every lotto
// action is recorded by the economy state machine.
//
// Built in code on first opening and then shown and hidden, never destroyed.
// `LottoManager::Open(app)` is the door the main panel and the HUD use.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "client/framework/panel_base.h"
#include "client/lotto/lotto_data.h"
#include "client/lotto/lotto_rules.h"
#include "engine/routine/routine.h"
#include "engine/scene/math.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
class LottoHistoryPanel;
class LottoRulePanel;

/// Look of a grid cell and of a result ball.
enum class ItemStatus { Select = 0, Normal = 1, SpNum = 2, Reward = 3, SpReward = 4 };
/// Look of a ticket place.
enum class UserNumStatus { Empty = 0, Selected = 1, SpNum = 2, Lock = 3, Reward = 4, SpReward = 5, Hide = 6 };

/// One ticket place.
struct LottoMyNumItem {
  UserNumStatus state = UserNumStatus::Empty;
  int value = -1;
  engine::Image* image = nullptr;
  engine::Text* label = nullptr;
  engine::Button* btn = nullptr;
};

class LottoManager : public PanelBase {
 public:
  /// Seconds from entering Opening to the first drawn ball, between balls, and from the last to the prize.
  static constexpr double kFirstBallDelay = 1.0;
  static constexpr double kBallGap = 0.5;
  /// The second chances' flashing: one random number every kFlashGap seconds until it settles.
  static constexpr double kFlashGap = 0.02;
  static constexpr double kExtraNumberSettle = 1.0;
  static constexpr double kNewGroupSettle = 1.01;
  /// Cell (row r, column c) of a grid sits at (x0 + kCellStep.x · c, y0 − kCellStep.y · r).
  static constexpr engine::Vec2 kCellStep{88, 77};
  static constexpr engine::Vec2 kMainGridOrigin{-219, 367};
  static constexpr engine::Vec2 kLuckyGridOrigin{-219, 200};

  /// The panel, built on first use into the active scene, then opened.
  static LottoManager& Open(engine::App& app);
  /// The panel if it was built.
  static LottoManager* Find(engine::App& app);

  // --- What the player presses ---------------------------------------------------
  void OnMainNumber(int n);
  void OnLuckyNumber(int n);
  void OnPlace(int k);
  /// btnNext: quick pick, submit, repick, or play again, by state.
  void OnNext();
  /// btnPlayAgain: a second chance for a video.
  void OnPlayAgain();
  /// btnNotNow: decline what the draw left.
  void OnNotNow();
  void OnClose();
  void OnHistory();
  void OnRules();

  // --- What it shows ----------------------------------------------------------------
  LottoStatus State() const { return mstate; }
  const LottoTicket& Ticket() const { return mTicket; }
  const LottoData& Data() const { return data; }
  bool IsRepick() const { return isRepick; }
  bool AdShown() const { return adShow; }
  bool VideoLocked() const { return videoLock; }
  const std::vector<int>& SecondChancePool() const { return randomOneList; }
  std::string NextText() const;
  bool NextVideoMarkShown() const;
  const LottoMyNumItem& Place(int k) const { return mPlaces[static_cast<std::size_t>(k)]; }
  ItemStatus MainCellStatus(int n) const { return mMainStatus[static_cast<std::size_t>(n)]; }
  ItemStatus BallStatus(int i) const { return mBallStatus[static_cast<std::size_t>(i)]; }
  /// The drawn number on result ball i; empty while it is hidden.
  std::string BallText(int i) const;
  std::string TimeText() const;
  std::string PrizeText() const;
  std::string TokenText() const;
  std::string PlayAgainText() const;
  bool HitPanelShown() const;
  bool NoHitPanelShown() const;
  LottoHistoryPanel& History() { return *mHistory; }
  LottoRulePanel& Rules() { return *mRules; }

 protected:
  void OnInit() override;
  void OnShow() override;
  void OnHide() override;

 private:
  friend class LottoPanelBuilder;

  /// Which state the record asks for (on opening and on kRefreshLottoState).
  void ReadRecord();
  void OnRefreshState();
  void OnRefreshTime();
  void WriteRecord();
  void SetState(LottoStatus state);
  /// SelectS1, SelectS2 or WaitSubmit by the ticket, in the states that edit it.
  void JudgeStep();
  bool Editing() const;
  void QuickPick();
  void QuickPickLucky();
  void Submit();
  void Repick();
  void OnRepickVideo();
  void OnSecondChanceVideo();
  void PrizeStep();
  void ClearLocalResult();
  /// Pays a prize: tokens for reward type 2, dollars for any other.
  void Pay(int type, std::int64_t amount);
  void ShowTicket(const LottoNumData& ticket);
  void RefreshGrids();
  void RefreshPlaces();
  void SetPlace(int k, UserNumStatus state, int value);
  void SetBall(int i, ItemStatus status, int value);
  void ShowAreas(bool select, bool wait, bool draw);
  void ShowPrize(std::int64_t amount, bool tokens);
  void ShowNoPrize();
  void SecondChanceWon(std::int64_t tokens);
  std::string Tr(std::string_view key) const;

  engine::Routine ShowDraw(LottoNumData draw, LottoNumData ticket);
  engine::Routine ExtraNumber(int number);
  engine::Routine NewGroup(LottoNumData group);

  LottoStatus mstate = LottoStatus::SelectS1;
  LottoData data;
  LottoNumData randomData;  ///< the quick-pick group in use
  bool isRepick = false;
  bool adShow = false;
  LottoTicket mTicket;  ///< `nums`
  std::vector<int> randomOneList;
  bool videoLock = false;

  // Built by LottoPanelBuilder.
  engine::GameObject* mSelectArea = nullptr;
  engine::GameObject* mMainGrid = nullptr;
  engine::GameObject* mLuckyGrid = nullptr;
  engine::GameObject* mWaitArea = nullptr;
  engine::GameObject* mDrawArea = nullptr;
  engine::GameObject* mNormalTitle = nullptr;
  engine::GameObject* mNormalPanel = nullptr;
  engine::GameObject* mHitPanel = nullptr;
  engine::GameObject* mNoHitPanel = nullptr;
  engine::Text* mTimeLabel = nullptr;
  engine::Text* mPrizeLabel = nullptr;
  engine::Text* mTokenLabel = nullptr;
  engine::Button* mBtnNext = nullptr;
  engine::GameObject* mVideoMark = nullptr;
  engine::Button* mBtnPlayAgain = nullptr;
  std::array<engine::Image*, LottoTicket::kMainNumbers> mMainCells{};
  std::array<engine::Image*, LottoTicket::kLuckyNumbers> mLuckyCells{};
  std::array<ItemStatus, LottoTicket::kMainNumbers> mMainStatus{};
  std::array<ItemStatus, LottoTicket::kLuckyNumbers> mLuckyStatus{};
  std::array<LottoMyNumItem, 6> mPlaces{};
  std::array<engine::Image*, 6> mBalls{};
  std::array<engine::Text*, 6> mBallLabels{};
  std::array<ItemStatus, 6> mBallStatus{};
  LottoHistoryPanel* mHistory = nullptr;
  LottoRulePanel* mRules = nullptr;
  engine::RoutineHandle mShow{};
};
