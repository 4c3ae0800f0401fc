/*
 * Runs the lotto panel: choosing a ticket, waiting for the draw, revealing it ball by ball, paying
 * the prize and offering a second chance for a reward video. LottoPanelBuilder creates the
 * objects, and LottoManager drives them as a state machine: ReadRecord derives the state from the
 * stored record, JudgeStep from the ticket being edited, and SetState lays out the screen. `data`
 * is a working copy that reaches the shared record only through WriteRecord. A finished draw must
 * be cleared with ClearLocalResult, or the next ReadRecord would play it again.
 */
#include "client/lotto/lotto_manager.h"

#include <algorithm>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "client/data/analytics.h"
#include "client/data/game_enums.h"
#include "client/data/player_currency.h"
#include "client/data/server_ab_test_data.h"
#include "client/economy/state_machine.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/time_util.h"
#include "client/i18n/language_manager.h"
#include "client/i18n/local_tool.h"
#include "client/lotto/lotto_side_panels.h"
#include "client/framework/panel_kit.h"
#include "client/net/api_manager.h"
#include "client/net/player_data_server.h"
#include "client/sdk/ad_manager.h"
#include "client/sdk/inter_ad_manager.h"
#include "engine/app/app.h"
#include "engine/app/random.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

using engine::Color;

// Find looks the panel up by this name, so building and finding must use the same one.
constexpr const char* kCanvasName = "LottoCanvas";
constexpr int kCanvasOrder = 500;

// Cell and ball looks by ItemStatus, ticket places by UserNumStatus.
constexpr std::array<std::uint32_t, 5> kItemColors{0xFFB300, 0x2E3466, 0x7E57C2, 0x43A047, 0xE53935};
// The numeric value of the status is the index into these tables, so a new or moved enumerator
// needs its colour moved with it.
constexpr std::array<std::uint32_t, 7> kPlaceColors{0x1F2448, 0xFFB300, 0x7E57C2, 0x3A3F63, 0x43A047, 0xE53935, 0};

// Can be null. Callers check it and then carry on locally without reporting.
economy::StateMachine* Machine(engine::App& app) { return PlayerDataServer::GetStateMachine(app); }

std::int64_t ServerNow(engine::App& app) {
  // Gives 0 when there is no API manager.
  APIManager* api = APIManager::Instance(app);
  return api ? api->GetServerTime() : 0;
}

bool Has(const std::vector<int>& v, int n) { return std::find(v.begin(), v.end(), n) != v.end(); }

/// A label showing the text of `key` in the player's language.
engine::Text& KeyLabel(engine::GameObject& parent, std::string name, std::string key, engine::Vec2 centre, float size,
                       engine::Vec2 box, Color color, bool wrap = false) {
  engine::Text& label = panel_kit::Label(parent, std::move(name), "", centre, size, box, color, wrap);
  LocalTool::ForText(label, std::move(key));
  return label;
}

/// A button whose label shows the text of `key` in the player's language.
engine::Button& KeyButton(engine::GameObject& parent, std::string name, std::string key, engine::Vec2 centre,
                          engine::Vec2 size, Color color, std::function<void()> onClick) {
  engine::Button& button = panel_kit::Button(parent, std::move(name), "", centre, size, color, std::move(onClick));
  LocalTool::ForText(panel_kit::ButtonText(button), std::move(key));
  return button;
}

}  // namespace

// --- Building -----------------------------------------------------------------

class LottoPanelBuilder {
 public:
  // Builds the whole panel hidden and stores the parts that change later in the LottoManager.
  // Labels created with empty text here are filled by SetState, SetPlace, SetBall or the prize
  // methods.
  static LottoManager& Build(engine::App& app) {
    using panel_kit::Box;
    using panel_kit::Button;
    using panel_kit::Label;
    engine::GameObject& canvas = panel_kit::Canvas(app, kCanvasName, kCanvasOrder);
    engine::GameObject& root = panel_kit::Backdrop(canvas, "LottoPanel");
    root.SetActive(false);
    LottoManager& panel = root.AddComponent<LottoManager>();
    // The button callbacks keep this raw pointer. That relies on the buttons not outliving the
    // panel; they are all created beneath its root.
    auto self = &panel;

    Box(root, "Card", {0, 0}, {700, 1240}, Color::Hex(0x1B1F3A), 30);
    // The title between the history and rules buttons, clear of both in every language.
    KeyLabel(root, "Title", "lotto_title", {-35, 580}, 40, {320, 70}, Color::Hex(0xFFE066));
    Button(root, "BtnClose", "X", {305, 585}, {70, 70}, Color::Hex(0xC0392B), [self] { self->OnClose(); });
    KeyButton(root, "BtnHistory", "string_history", {-265, 585}, {130, 60}, Color::Hex(0x3949AB),
              [self] { self->OnHistory(); });
    KeyButton(root, "BtnRules", "lotto_rules", {195, 585}, {130, 60}, Color::Hex(0x3949AB), [self] { self->OnRules(); });

    // The six ticket places.
    for (int k = 0; k < 6; ++k) {
      // Places run from x = -250 for k = 0 to x = 250 for k = 5, the last being the lucky
      // number's.
      engine::Button& place = Button(root, "Place" + std::to_string(k), "", {-250.0f + 100.0f * k, 460}, {84, 84},
                                     Color::Hex(kPlaceColors[0]), [self, k] { self->OnPlace(k); });
      LottoMyNumItem& item = panel.mPlaces[static_cast<std::size_t>(k)];
      item.btn = &place;
      item.image = place.Object().GetComponent<engine::Image>();
      item.label = &panel_kit::ButtonText(place);
    }

    // The two grids; a cell is named by its number.
    panel.mSelectArea = &root.CreateChild("SelectArea");
    // Builds one grid of `count` cells, six to a row, filling to the right and then down. Cell 8
    // is in row 1, column 2: two steps right of the origin and one step below it. `lucky` selects
    // both the click handler and the array that keeps the cell images.
    auto grid = [&](const char* name, engine::Vec2 origin, int count, bool lucky) -> engine::GameObject& {
      engine::GameObject& area = panel.mSelectArea->CreateChild(name);
      for (int n = 0; n < count; ++n) {
        const int row = n / 6, column = n % 6;
        const engine::Vec2 at{origin.x + LottoManager::kCellStep.x * column,
                              origin.y - LottoManager::kCellStep.y * row};
        engine::Button& cell = Button(area, std::to_string(n), std::to_string(n), at, {78, 68},
                                      Color::Hex(kItemColors[1]), [self, n, lucky] {
                                        lucky ? self->OnLuckyNumber(n) : self->OnMainNumber(n);
                                      });
        auto* image = cell.Object().GetComponent<engine::Image>();
        if (lucky) {
          // Stored under its own number, so RefreshGrids can colour a cell by the number it stands
          // for.
          panel.mLuckyCells[static_cast<std::size_t>(n)] = image;
        } else {
          panel.mMainCells[static_cast<std::size_t>(n)] = image;
        }
      }
      return area;
    };
    panel.mMainGrid = &grid("MainGrid", LottoManager::kMainGridOrigin, LottoTicket::kMainNumbers, false);
    panel.mLuckyGrid = &grid("LuckyGrid", LottoManager::kLuckyGridOrigin, LottoTicket::kLuckyNumbers, true);

    // Waiting for the draw.
    panel.mWaitArea = &root.CreateChild("WaitArea");
    KeyLabel(*panel.mWaitArea, "WaitTitle", "lotto_next_draw", {0, 200}, 40, {600, 60}, Color::Hex(0xE8ECF4));
    // Two lines' room: after the draw time it tells that the result is being shown.
    panel.mTimeLabel = &Label(*panel.mWaitArea, "Time", "", {0, 100}, 48, {600, 120}, Color::Hex(0xFFE066), true);

    // The draw: the result balls, the titles and the prize panels.
    panel.mDrawArea = &root.CreateChild("DrawArea");
    panel.mNormalTitle =
        &KeyLabel(*panel.mDrawArea, "NormalTitle", "lotto_todays_draw", {0, 330}, 40, {600, 60}, Color::Hex(0xE8ECF4))
             .Object();
    for (int i = 0; i < 6; ++i) {
      // Ball i has the same x as ticket place i, so the drawn row lines up under the ticket.
      engine::GameObject& ball = Box(*panel.mDrawArea, "Ball" + std::to_string(i), {-250.0f + 100.0f * i, 230},
                                     {84, 84}, Color::Hex(kItemColors[1]), 42);
      panel.mBalls[static_cast<std::size_t>(i)] = ball.GetComponent<engine::Image>();
      panel.mBallLabels[static_cast<std::size_t>(i)] = &Label(ball, "Text", "", {0, 0}, 34, {84, 84});
    }
    panel.mNormalPanel = &panel.mDrawArea->CreateChild("NormalPanel");
    panel.mTokenLabel = &Label(*panel.mNormalPanel, "TokenLabel", "", {0, -260}, 34, {600, 60}, Color::Hex(0xFFE066));
    panel.mHitPanel = &panel.mDrawArea->CreateChild("HitPanel");
    KeyLabel(*panel.mHitPanel, "HitTitle", "string_you_won", {0, 100}, 56, {600, 80}, Color::Hex(0x69F0AE));
    panel.mPrizeLabel = &Label(*panel.mHitPanel, "Prize", "", {0, -20}, 52, {600, 160}, Color::Hex(0xFFE066));
    panel.mPrizeLabel->SetWrap(true);
    panel.mNoHitPanel = &panel.mDrawArea->CreateChild("NoHitPanel");
    KeyLabel(*panel.mNoHitPanel, "NoHitTitle", "lotto_no_match", {0, 100}, 44, {600, 70}, Color::Hex(0xE8ECF4));
    // The label stays empty here because the offer depends on the player's A/B group; ShowNoPrize
    // sets it.
    panel.mBtnPlayAgain = &Button(*panel.mNoHitPanel, "BtnPlayAgain", "", {0, -40}, {360, 100},
                                  Color::Hex(0x8E24AA), [self] { self->OnPlayAgain(); });
    KeyButton(*panel.mDrawArea, "BtnNotNow", "lotto_not_now", {0, -420}, {240, 70}, Color::Hex(0x3A3F63),
              [self] { self->OnNotNow(); });

    // One button serves all steps: SetState changes its text and OnNext chooses the action from
    // the same state.
    panel.mBtnNext = &Button(root, "BtnNext", "", {0, -530}, {420, 100}, Color::Hex(0x27AE60), [self] { self->OnNext(); });
    panel.mVideoMark = &Label(panel.mBtnNext->Object(), "VideoMark", "▶", {170, 0}, 40, {60, 60}).Object();

    // Both are siblings of the lotto panel on the same canvas and start hidden; OnHistory and
    // OnRules show them.
    panel.mHistory = &BuildHistory(canvas);
    panel.mRules = &BuildRules(canvas);
    return panel;
  }

 private:
  static LottoHistoryPanel& BuildHistory(engine::GameObject& canvas) {
    engine::GameObject& root = panel_kit::Backdrop(canvas, "LottoHistoryPanel");
    root.SetActive(false);
    auto& panel = root.AddComponent<LottoHistoryPanel>();
    auto self = &panel;
    panel_kit::Box(root, "Card", {0, 0}, {660, 1100}, Color::Hex(0x1B1F3A), 30);
    KeyLabel(root, "Title", "lotto_past_draws", {0, 490}, 44, {600, 70}, Color::Hex(0xFFE066));
    panel.list = &root.CreateChild("List");
    panel.btnMore = &KeyButton(root, "BtnMore", "lotto_more", {-140, -480}, {240, 80}, Color::Hex(0x8E24AA),
                               [self] { self->OnMore(); });
    panel.btnClose = &KeyButton(root, "BtnClose", "string_close", {140, -480}, {240, 80}, Color::Hex(0x3A3F63),
                                [self] { self->OnClose(); });
    return panel;
  }

  static LottoRulePanel& BuildRules(engine::GameObject& canvas) {
    engine::GameObject& root = panel_kit::Backdrop(canvas, "LottoRulePanel");
    root.SetActive(false);
    auto& panel = root.AddComponent<LottoRulePanel>();
    auto self = &panel;
    panel_kit::Box(root, "Card", {0, 0}, {640, 900}, Color::Hex(0x1B1F3A), 30);
    KeyLabel(root, "Title", "lotto_how_to_play", {0, 380}, 44, {560, 70}, Color::Hex(0xFFE066));
    KeyLabel(root, "Text", "lotto_rules_text", {0, 60}, 30, {560, 520}, Color::Hex(0xE8ECF4), /*wrap=*/true);
    // Shared by the X and the OK button, so both leave the rules in the same way.
    const auto close = [self] { PanelMgr::HidePanel(*self); };
    panel.btnClose = &panel_kit::Button(root, "BtnClose", "X", {280, 410}, {70, 70}, Color::Hex(0xC0392B), close);
    panel.btnOk = &KeyButton(root, "BtnOk", "string_ok", {0, -360}, {240, 80}, Color::Hex(0x27AE60), close);
    return panel;
  }
};

// Reuses the panel already on the canvas and builds one only if none is found, so the ticket being
// edited survives closing and reopening.
LottoManager& LottoManager::Open(engine::App& app) {
  LottoManager* panel = Find(app);
  if (!panel) panel = &LottoPanelBuilder::Build(app);
  PanelMgr::OpenPanel(*panel);
  return *panel;
}

// Never builds anything: null means the canvas, the root or the component is not there.
LottoManager* LottoManager::Find(engine::App& app) {
  engine::GameObject* canvas = app.Scenes().Find(kCanvasName);
  engine::GameObject* root = canvas ? canvas->FindChild("LottoPanel") : nullptr;
  return root ? root->GetComponent<LottoManager>() : nullptr;
}

// --- Life cycle -----------------------------------------------------------------

void LottoManager::OnInit() {
  PanelBase::OnInit();
  EventCenter& events = EventCenter::Get(GetApp());
  // The state event comes from LottoDataCheck after it has stored a new record, the time event
  // from the controller's one-second pulse.
  events.Add(GEventId::kRefreshLottoState, EventCallback<>(this, &LottoManager::OnRefreshState));
  events.Add(GEventId::kRefreshLottoTime, EventCallback<>(this, &LottoManager::OnRefreshTime));
}

void LottoManager::OnShow() {
  // Reset before ReadRecord, which sets it to true again when a ticket is already waiting for its
  // draw.
  adShow = false;
  ReadRecord();
  OnRefreshTime();
}

// Stops a draw still being revealed, so it cannot reach PrizeStep and pay while hidden. As long as
// the record holds that draw, the next OnShow starts it over.
void LottoManager::OnHide() { StopAllRoutines(); }

void LottoManager::OnRefreshState() {
  // A hidden panel can skip the event because OnShow reads the record anyway.
  if (isShow) ReadRecord();
}

void LottoManager::OnRefreshTime() {
  if (mstate != LottoStatus::WaitOpen) return;
  // With the draw at 1000 and the server at 940 the label shows 60 seconds left. From 1000 on it
  // says that the result is being shown, until the record changes the state.
  const std::int64_t left = data.info.current.end_timestamp - ServerNow(GetApp());
  mTimeLabel->SetText(left > 0 ? TimeUtil::GetDateStrByTimeDt(left) : Tr("lotto_showing_result"));
}

// Reloads the working copy and picks the state from which number sets are filled. Ticket and drawn
// numbers mean a draw to reveal, no numbers at all mean a new ticket, and a ticket without drawn
// numbers means waiting. Other mixes leave the state as it is. Without a server record the
// existing copy is judged.
void LottoManager::ReadRecord() {
  engine::App& app = GetApp();
  if (PlayerDataServer* server = PlayerDataServer::Instance(app)) data = LottoData::FromJson(server->LottoData());
  const LottoResult& result = data.info.result;
  if (!result.result.Empty() && !result.choose.Empty()) {
    SetState(LottoStatus::Opening);
  } else if (data.info.current.choose.Empty() && result.choose.Empty() && result.result.Empty()) {
    SetState(LottoStatus::SelectS1);
    // The ticket may still hold numbers picked before the panel was hidden, so the real step is
    // worked out from it and the grids are recoloured.
    JudgeStep();
  } else if (result.result.Empty() && !result.choose.Empty()) {
    SetState(LottoStatus::WaitOpen);
    // A player who has a ticket waiting gets no interstitial advert on closing.
    adShow = true;
  }
}

void LottoManager::WriteRecord() {
  // Replaces the whole record, so unsaved edits in `data` go with it.
  if (PlayerDataServer* server = PlayerDataServer::Instance(GetApp())) server->SetLottoData(data.ToJson());
}

// --- States and layout -------------------------------------------------------------

void LottoManager::SetState(LottoStatus state) {
  mstate = state;
  // Hidden for all states; only WaitOpen, where the button costs a video, turns it back on.
  mVideoMark->SetActive(false);
  engine::Text& next = panel_kit::ButtonText(*mBtnNext);
  switch (state) {
    case LottoStatus::SelectS1:
    case LottoStatus::SelectS2:
      ShowAreas(true, false, false);
      mMainGrid->SetActive(state == LottoStatus::SelectS1);
      mLuckyGrid->SetActive(state == LottoStatus::SelectS2);
      next.SetText(Tr("lotto_quick_pick"));
      RefreshPlaces();
      break;
    case LottoStatus::WaitOpen:
      ShowAreas(false, true, false);
      ShowTicket(data.info.result.choose);
      next.SetText(Tr("lotto_repick"));
      mVideoMark->SetActive(true);
      // Fills the countdown at once instead of leaving the old text until the next pulse.
      OnRefreshTime();
      break;
    case LottoStatus::Opening: {
      ShowAreas(false, false, true);
      // Undoes what an earlier draw left on screen: the prize panels are hidden and all six balls
      // wait to be revealed again.
      mNormalTitle->SetActive(true);
      mNormalPanel->SetActive(false);
      mHitPanel->SetActive(false);
      mNoHitPanel->SetActive(false);
      for (int i = 0; i < 6; ++i) mBalls[static_cast<std::size_t>(i)]->Object().SetActive(false);
      ShowTicket(data.info.result.choose);
      next.SetText(Tr("lotto_opening"));
      // A second refresh event could start the draw again while one is running. Two running draws
      // would both reach PrizeStep and pay twice, so the first is stopped.
      StopAllRoutines();
      StartRoutine(ShowDraw(data.info.result.result, data.info.result.choose));
      break;
    }
    case LottoStatus::Opened:
    case LottoStatus::RepickOneEnd:
      next.SetText(Tr("common_play_again"));
      break;
    // Only the button changes: the grid shown last stays visible, so the pick can still be altered
    // before submitting.
    case LottoStatus::WaitSubmit:
      next.SetText(Tr("string_submit"));
      break;
    // Nothing to lay out here; PrizeStep calls ShowNoPrize right after entering this state.
    case LottoStatus::OpenRepick:
      break;
  }
}

void LottoManager::ShowAreas(bool select, bool wait, bool draw) {
  mSelectArea->SetActive(select);
  mWaitArea->SetActive(wait);
  mDrawArea->SetActive(draw);
}

bool LottoManager::Editing() const {
  return mstate == LottoStatus::SelectS1 || mstate == LottoStatus::SelectS2 || mstate == LottoStatus::WaitSubmit;
}

// Called after each change to the ticket. The ticket itself decides the step, so clearing a place
// can lead back to an earlier one. SetState runs only on a real change, while the colours are
// refreshed each time because a pick can change without changing the step.
void LottoManager::JudgeStep() {
  if (!Editing()) return;
  const LottoStatus step = mTicket.Step();
  if (step != mstate) SetState(step);
  RefreshGrids();
  RefreshPlaces();
}

// Recomputes every cell from the ticket instead of tracking single clicks, so a cleared or
// replaced number needs no extra handling.
void LottoManager::RefreshGrids() {
  for (int n = 0; n < LottoTicket::kMainNumbers; ++n) {
    const ItemStatus status = mTicket.HasMain(n) ? ItemStatus::Select : ItemStatus::Normal;
    mMainStatus[static_cast<std::size_t>(n)] = status;
    mMainCells[static_cast<std::size_t>(n)]->SetColor(Color::Hex(kItemColors[static_cast<std::size_t>(status)]));
  }
  for (int n = 0; n < LottoTicket::kLuckyNumbers; ++n) {
    // An unset lucky place is negative and so matches no cell.
    const ItemStatus status = mTicket.nums[LottoTicket::kLuckyPlace] == n ? ItemStatus::SpNum : ItemStatus::Normal;
    mLuckyStatus[static_cast<std::size_t>(n)] = status;
    mLuckyCells[static_cast<std::size_t>(n)]->SetColor(Color::Hex(kItemColors[static_cast<std::size_t>(status)]));
  }
}

void LottoManager::RefreshPlaces() {
  for (int k = 0; k < 6; ++k) {
    const int value = mTicket.nums[static_cast<std::size_t>(k)];
    // The last place keeps the lucky look; the five before it use the normal one.
    const UserNumStatus filled = k == LottoTicket::kLuckyPlace ? UserNumStatus::SpNum : UserNumStatus::Selected;
    SetPlace(k, value < 0 ? UserNumStatus::Empty : filled, value);
  }
}

void LottoManager::ShowTicket(const LottoNumData& ticket) {
  for (int k = 0; k < LottoTicket::kMains; ++k) {
    // A ticket with fewer than five numbers gives -1 for the rest, which SetPlace shows as a
    // blank.
    const int value = static_cast<std::size_t>(k) < ticket.commons.size() ? ticket.commons[static_cast<std::size_t>(k)] : -1;
    SetPlace(k, UserNumStatus::Selected, value);
  }
  SetPlace(LottoTicket::kLuckyPlace, UserNumStatus::SpNum, ticket.lucky);
}

// Single point through which a ticket place changes, keeping its stored state, value, colour and
// text in step.
void LottoManager::SetPlace(int k, UserNumStatus state, int value) {
  LottoMyNumItem& item = mPlaces[static_cast<std::size_t>(k)];
  item.state = state;
  item.value = value;
  item.btn->Object().SetActive(state != UserNumStatus::Hide);
  item.image->SetColor(Color::Hex(kPlaceColors[static_cast<std::size_t>(state)]));
  // Empty and locked places show no number, whatever value they are given; a negative value is
  // blank in the other states too.
  const bool labelled = state != UserNumStatus::Empty && state != UserNumStatus::Lock;
  item.label->SetText(labelled && value >= 0 ? std::to_string(value) : "");
}

void LottoManager::SetBall(int i, ItemStatus status, int value) {
  mBallStatus[static_cast<std::size_t>(i)] = status;
  engine::Image& ball = *mBalls[static_cast<std::size_t>(i)];
  // Makes the ball visible as well, so revealing a ball and recolouring one already shown are the
  // same call.
  ball.Object().SetActive(true);
  ball.SetColor(Color::Hex(kItemColors[static_cast<std::size_t>(status)]));
  mBallLabels[static_cast<std::size_t>(i)]->SetText(std::to_string(value));
}

// --- Editing the ticket ----------------------------------------------------------------

void LottoManager::OnMainNumber(int n) {
  // Also open in WaitSubmit, so a complete ticket can still be changed. QuickPick uses this method
  // too, and the state is checked again for each number.
  if (mstate != LottoStatus::SelectS1 && mstate != LottoStatus::WaitSubmit) return;
  mTicket.ClickMain(n);
  JudgeStep();
}

void LottoManager::OnLuckyNumber(int n) {
  if (mstate != LottoStatus::SelectS2 && mstate != LottoStatus::WaitSubmit) return;
  mTicket.ClickLucky(n);
  JudgeStep();
}

void LottoManager::OnPlace(int k) {
  // An empty place ignores the tap; a filled one is cleared and the step worked out again.
  if (!Editing() || mTicket.nums[static_cast<std::size_t>(k)] < 0) return;
  mTicket.ClearPlace(k);
  JudgeStep();
}

void LottoManager::OnNext() {
  switch (mstate) {
    case LottoStatus::SelectS1:
      QuickPick();
      break;
    case LottoStatus::SelectS2:
      QuickPickLucky();
      break;
    case LottoStatus::WaitSubmit:
      Submit();
      break;
    case LottoStatus::WaitOpen:
      Repick();
      break;
    case LottoStatus::Opened:
    case LottoStatus::RepickOneEnd:
      // The finished draw is cleared from the record first. No reward report is needed here, as
      // PrizeStep or SecondChanceWon has already sent it.
      ClearLocalResult();
      SetState(LottoStatus::SelectS1);
      JudgeStep();
      break;
    case LottoStatus::Opening:
    case LottoStatus::OpenRepick:
      break;
  }
}

// Takes a group, offering it the server's list, and enters its main numbers as if they were
// tapped, so the state follows each one. The group's lucky number stays in randomData for
// QuickPickLucky.
void LottoManager::QuickPick() {
  randomData = lotto_rules::TakeQuickPick(data.info.current.randoms, GetApp().Rng());
  mTicket.Clear();
  JudgeStep();
  for (int n : randomData.commons) OnMainNumber(n);
}

void LottoManager::QuickPickLucky() {
  // A group with lucky number 7 gives 7 on the first press. The value is then set to -1, so the
  // next press falls through to the random draw.
  const int lucky = randomData.lucky >= 0 ? randomData.lucky : GetApp().Rng().Range(0, LottoTicket::kLuckyNumbers);
  randomData.lucky = -1;  // a second press draws at random
  mTicket.nums[LottoTicket::kLuckyPlace] = lucky;
  JudgeStep();
}

// Stores the ticket, reports it and moves on to waiting. The time is checked here because the draw
// may have closed while the player was choosing.
void LottoManager::Submit() {
  engine::App& app = GetApp();
  if (!lotto_rules::DrawOpen(mstate, data.info.current.end_timestamp, ServerNow(app))) {
    GameTools::ShowTips(app, Tr("lotto_showing_result"));
    return;
  }
  const LottoNumData ticket = mTicket.ToNumData();
  // The ticket goes into both fields: ReadRecord decides from result.choose that a ticket is
  // waiting, while current.choose marks the open draw as played.
  data.info.current.choose = ticket;
  data.info.result.choose = ticket;
  WriteRecord();
  if (economy::StateMachine* sm = Machine(app)) {
    // A repick was earned with a video, so its report carries the advert's network id and source.
    if (isRepick) {
      const AdManager& ads = AdManager::Get(app);
      sm->LottoRepick(mTicket.nums, ads.network_id(), ads.ad_source());
    } else {
      sm->LottoSubmit(mTicket.nums);
    }
  }
  isRepick = false;
  // With the ticket set and no drawn numbers this leads to WaitOpen, from the stored record or,
  // without a server record, from the working copy.
  ReadRecord();
}

void LottoManager::Repick() {
  engine::App& app = GetApp();
  // Checked before the video, so the player does not watch one for a draw that has closed.
  if (!lotto_rules::DrawOpen(mstate, data.info.current.end_timestamp, ServerNow(app))) {
    GameTools::ShowTips(app, Tr("lotto_showing_result"));
    return;
  }
  AdManager::Get(app).ShowRewardVideo(AdType::LottoRepick, EventCallback<>(this, &LottoManager::OnRepickVideo));
}

// Runs when the video ends, whether or not it was watched to the end. On success only the ticket
// on screen is emptied; the submitted one stays in the record until Submit replaces it, which lets
// OnClose go back to it.
void LottoManager::OnRepickVideo() {
  engine::App& app = GetApp();
  if (!AdManager::Get(app).isComplete()) {
    Analytics::EventTrigger(app, "Ball_add_AD_fail");
    GameTools::ShowTips(app, LanguageManager::Text(app, "string_ad_not_complete"));
    return;
  }
  adShow = true;
  isRepick = true;
  mTicket.Clear();
  SetState(LottoStatus::SelectS1);
  JudgeStep();
}

// --- The draw and its prize -------------------------------------------------------------

engine::Routine LottoManager::ShowDraw(LottoNumData draw, LottoNumData ticket) {
  co_await engine::WaitSeconds(kFirstBallDelay);
  for (int i = 0; i < 6; ++i) {
    if (i > 0) co_await engine::WaitSeconds(kBallGap);
    if (i < LottoTicket::kMains) {
      // A draw with too few numbers yields -1 for the missing ones.
      const int n = static_cast<std::size_t>(i) < draw.commons.size() ? draw.commons[static_cast<std::size_t>(i)] : -1;
      const auto hit = std::find(ticket.commons.begin(), ticket.commons.end(), n);
      if (hit != ticket.commons.end()) {
        SetBall(i, ItemStatus::Reward, n);
        // Balls and places are matched by number, not by position. With a ticket of 12, 30, 5 and
        // a first ball of 5, ball 0 and place 2 light up.
        SetPlace(static_cast<int>(hit - ticket.commons.begin()), UserNumStatus::Reward, n);
      } else {
        SetBall(i, ItemStatus::Select, n);
      }
    } else if (draw.lucky == ticket.lucky) {
      SetBall(i, ItemStatus::SpReward, draw.lucky);
      SetPlace(LottoTicket::kLuckyPlace, UserNumStatus::SpReward, draw.lucky);
    } else {
      SetBall(i, ItemStatus::SpNum, draw.lucky);
    }
  }
  co_await engine::WaitSeconds(kBallGap);
  PrizeStep();
}

// Ends the draw. Whether there is a prize comes from the server's match_number, not from counting
// the lit balls. A prize is paid and reported at once; without one the report waits until the
// player wins a second chance or leaves.
void LottoManager::PrizeStep() {
  engine::App& app = GetApp();
  const LottoReward& reward = data.info.result.reward;
  mNormalTitle->SetActive(false);
  if (reward.match_number != 0) {
    Pay(reward.type, reward.amount);
    if (economy::StateMachine* sm = Machine(app)) sm->LottoGetReward(std::to_string(data.info.result.date));
    SetState(LottoStatus::Opened);
    ShowPrize(reward.amount, reward.type == static_cast<int>(CurrencyType::Coin));
    return;
  }
  // Prepared before the offer appears, because ExtraNumber's number is taken from this pool after
  // the video.
  randomOneList = lotto_rules::ExtraNumberPool(data.info.result.choose);
  SetState(LottoStatus::OpenRepick);
  ShowNoPrize();
}

// Pays in tokens when the type is the Coin value and in dollars for anything else. The state
// machine is told the same amount; without one the local balance still grows.
void LottoManager::Pay(int type, std::int64_t amount) {
  engine::App& app = GetApp();
  economy::StateMachine* sm = Machine(app);
  // A float holds whole amounts exactly up to 16,777,216.
  const float value = static_cast<float>(amount);
  if (type == static_cast<int>(CurrencyType::Coin)) {
    if (sm) sm->SetTokenChange(value);
    PlayerCurrency::AddCurrency(app, CurrencyType::Coin, value, true, true);
  } else {
    if (sm) sm->SetDollarChange(value);
    PlayerCurrency::AddCurrency(app, CurrencyType::Dollar, value, true, true);
  }
}

void LottoManager::ShowPrize(std::int64_t amount, bool tokens) {
  mNormalPanel->SetActive(true);
  mHitPanel->SetActive(true);
  mNoHitPanel->SetActive(false);
  // The label is shared with the second-chance texts, so an old one is removed.
  mTokenLabel->SetText("");
  mPrizeLabel->SetText(lotto_rules::Thousands(amount) + "\n" + (tokens ? " " + Tr("string_tokens") : " USD"));
}

void LottoManager::ShowNoPrize() {
  mNormalPanel->SetActive(true);
  mHitPanel->SetActive(false);
  mNoHitPanel->SetActive(true);
  // The same group test as in OnSecondChanceVideo, so the label names the offer the player really
  // gets: a whole new group for B, one extra number otherwise.
  const bool newGroup = ServerABTestData::Of(GetApp()).IsGroup(ABTestType::Lotto_AD, "B");
  panel_kit::ButtonText(*mBtnPlayAgain).SetText(Tr(newGroup ? "lotto_repick" : "lotto_extra_number"));
  mTokenLabel->SetText(lotto_rules::ReplaceMark(Tr("lotto_auto_cur"), "0"));
}

// --- Second chances ------------------------------------------------------------------

void LottoManager::OnPlayAgain() {
  // The lock blocks further presses, and also OnNotNow and OnClose, from the start of the video
  // until the new numbers have settled. It is taken only if ShowRewardVideo returns true, so a
  // false result leaves the button usable.
  if (mstate != LottoStatus::OpenRepick || videoLock) return;
  if (AdManager::Get(GetApp()).ShowRewardVideo(AdType::LottlOnePick,
                                               EventCallback<>(this, &LottoManager::OnSecondChanceVideo))) {
    videoLock = true;
  }
}

void LottoManager::OnSecondChanceVideo() {
  engine::App& app = GetApp();
  if (!AdManager::Get(app).isComplete()) {
    // An unfinished video gives no second chance, but the lock is released so the player can try
    // again.
    videoLock = false;
    Analytics::EventTrigger(app, "Ball_add_AD_fail");
    GameTools::ShowTips(app, LanguageManager::Text(app, "string_ad_not_complete"));
    return;
  }
  adShow = true;
  engine::Random& random = app.Rng();
  if (ServerABTestData::Of(app).IsGroup(ABTestType::Lotto_AD, "B")) {
    randomOneList = lotto_rules::NewGroupPool(data.info.result.result, random);
    std::vector<LottoNumData>& groups = data.info.last_day_random_numbers;
    // The server's groups come first; only when there are none is a group made from the pool.
    const LottoNumData group = groups.empty() ? lotto_rules::GroupFromPool(randomOneList, random)
                                              : lotto_rules::TakeQuickPick(groups, random);
    StartRoutine(NewGroup(group));
  } else {
    StartRoutine(ExtraNumber(lotto_rules::TakeFromPool(randomOneList, random)));
  }
}

// Swaps the first ticket place for `number`, which is already decided; the flashing numbers are
// only for show. A hit pays a fixed token prize. A miss stays in OpenRepick, so the offer can be
// used again.
engine::Routine LottoManager::ExtraNumber(int number) {
  // Timed by the clock, not by steps: a frame may be longer than a flash.
  for (const double end = GetApp().Time().Time() + kExtraNumberSettle; GetApp().Time().Time() < end;) {
    SetPlace(0, UserNumStatus::Selected, GetApp().Rng().Range(0, LottoTicket::kMainNumbers));
    co_await engine::WaitSeconds(kFlashGap);
  }
  engine::App& app = GetApp();
  const LottoResult& result = data.info.result;
  const bool hit = Has(result.result.commons, number);
  mTicket.Set(result.choose);
  mTicket.nums[0] = number;
  // Changed in the working copy only; `result` refers to the same data and sees the new number.
  if (!data.info.result.choose.commons.empty()) data.info.result.choose.commons[0] = number;
  SetPlace(0, hit ? UserNumStatus::Reward : UserNumStatus::Selected, number);
  const AdManager& ads = AdManager::Get(app);
  economy::StateMachine* sm = Machine(app);
  if (hit) {
    const auto at = std::find(result.result.commons.begin(), result.result.commons.end(), number);
    // The hit guarantees that the search finds the number, and its index in the draw is the ball
    // to light.
    SetBall(static_cast<int>(at - result.result.commons.begin()), ItemStatus::Reward, number);
    Pay(static_cast<int>(CurrencyType::Coin), lotto_rules::kExtraNumberPrize);
    if (sm) sm->LottoRetryOneNoRequest(number, ads.network_id(), ads.ad_source());
    SecondChanceWon(lotto_rules::kExtraNumberPrize);
  } else {
    GameTools::ShowTips(app, Tr("lotto_match_failed"));
    if (sm) sm->LottoRetryOne(number, ads.network_id(), ads.ad_source());
  }
  // Released on both outcomes, and only after the state has changed on a win, so a won chance
  // cannot be played again.
  videoLock = false;
}

// Flashes all six places, then shows the new group and compares it with the numbers already drawn.
// The prize depends on the number of matches; with none the offer stays open as after a missed
// extra number.
engine::Routine LottoManager::NewGroup(LottoNumData group) {
  for (const double end = GetApp().Time().Time() + kNewGroupSettle; GetApp().Time().Time() < end;) {
    for (int k = 0; k < 6; ++k) {
      const int n = GetApp().Rng().Range(0, LottoTicket::kMainNumbers);
      SetPlace(k, k == LottoTicket::kLuckyPlace ? UserNumStatus::SpNum : UserNumStatus::Selected, n);
    }
    co_await engine::WaitSeconds(kFlashGap);
  }
  engine::App& app = GetApp();
  const LottoNumData& draw = data.info.result.result;
  mTicket.Set(group);
  for (int k = 0; k < LottoTicket::kMains; ++k) {
    const int n = group.commons[static_cast<std::size_t>(k)];
    const auto at = std::find(draw.commons.begin(), draw.commons.end(), n);
    SetPlace(k, at != draw.commons.end() ? UserNumStatus::Reward : UserNumStatus::Selected, n);
    // Place k and the ball to light usually differ, as the group and the draw list their numbers
    // in their own order.
    if (at != draw.commons.end()) SetBall(static_cast<int>(at - draw.commons.begin()), ItemStatus::Reward, n);
  }
  const bool luckyHit = group.lucky == draw.lucky;
  SetPlace(LottoTicket::kLuckyPlace, luckyHit ? UserNumStatus::SpReward : UserNumStatus::SpNum, group.lucky);
  if (luckyHit) SetBall(LottoTicket::kLuckyPlace, ItemStatus::SpReward, draw.lucky);
  // Counted by the shared rule, so the prize does not depend on which places were coloured above.
  const int matches = lotto_rules::Matches(group, draw);
  const AdManager& ads = AdManager::Get(app);
  economy::StateMachine* sm = Machine(app);
  if (matches == 0) {
    GameTools::ShowTips(app, Tr("lotto_match_failed"));
    if (sm) sm->LottoRetryOneGroup(mTicket.nums, ads.network_id(), ads.ad_source());
  } else {
    const std::int64_t tokens = lotto_rules::GroupPrize(matches);
    Pay(static_cast<int>(CurrencyType::Coin), tokens);
    if (sm) sm->LottoRetryOneGroupNoRequest(mTicket.nums, ads.network_id(), ads.ad_source());
    SecondChanceWon(tokens);
  }
  videoLock = false;
}

// Closes a won second chance. The tokens have already been paid by the caller, so this only
// reports the reward by draw date and changes the display. RepickOneEnd then turns the main button
// into "play again".
void LottoManager::SecondChanceWon(std::int64_t tokens) {
  if (economy::StateMachine* sm = Machine(GetApp())) sm->LottoGetReward(std::to_string(data.info.result.date));
  mNoHitPanel->SetActive(false);
  mNormalPanel->SetActive(true);
  mTokenLabel->SetText(lotto_rules::ReplaceMark(Tr("lotto_auto_curs"), lotto_rules::Thousands(tokens)));
  SetState(LottoStatus::RepickOneEnd);
}

// --- Leaving --------------------------------------------------------------------------

void LottoManager::ClearLocalResult() {
  // These three are the fields ReadRecord looks at, so emptying them makes it start a new ticket
  // instead of replaying the draw. Reward and date stay, and OnNotNow reports the draw by that
  // date.
  data.info.current.choose = {};
  data.info.result.choose = {};
  data.info.result.result = {};
  mTicket.Clear();
  WriteRecord();
}

void LottoManager::OnNotNow() {
  // While a second chance is running its result still needs the draw data, so leaving is refused.
  if (videoLock) return;
  if (mstate != LottoStatus::Opened && mstate != LottoStatus::OpenRepick && mstate != LottoStatus::RepickOneEnd) return;
  const std::string date = std::to_string(data.info.result.date);
  ClearLocalResult();
  if (economy::StateMachine* sm = Machine(GetApp())) sm->LottoGetReward(date);
  SetState(LottoStatus::SelectS1);
  JudgeStep();
}

void LottoManager::OnClose() {
  // A draw being revealed cannot be closed, so its prize is always reached first. After it, an
  // open offer is declined through OnNotNow, which also reports the draw, while a settled one only
  // needs clearing.
  if (mstate == LottoStatus::Opening) return;
  if (mstate == LottoStatus::OpenRepick) {
    if (videoLock) return;
    OnNotNow();
  } else if (mstate == LottoStatus::Opened || mstate == LottoStatus::RepickOneEnd) {
    ClearLocalResult();
  }
  if (isRepick) {  // a repick left unfinished: back to the submitted ticket
    isRepick = false;
    ReadRecord();
    // The panel stays open on the submitted ticket; a second press closes it.
    return;
  }
  // The interstitial is tried only if no reward video was completed and no ticket was found
  // waiting since the panel was shown.
  if (!adShow) InterAdManager::Get(GetApp()).TryPlayerInterAd();
  PanelMgr::HidePanel(*this);
}

// Passes the past draws of the working copy, as last read from the record.
void LottoManager::OnHistory() { mHistory->Show(data.history); }

void LottoManager::OnRules() { PanelMgr::OpenPanel(*mRules); }

// --- What it shows ----------------------------------------------------------------

std::string LottoManager::NextText() const { return panel_kit::ButtonText(*mBtnNext).GetText(); }
bool LottoManager::NextVideoMarkShown() const { return mVideoMark->ActiveSelf(); }
std::string LottoManager::BallText(int i) const {
  // A hidden ball keeps the text of the previous draw, so it is reported as empty.
  return mBalls[static_cast<std::size_t>(i)]->Object().ActiveSelf() ? mBallLabels[static_cast<std::size_t>(i)]->GetText() : "";
}
std::string LottoManager::TimeText() const { return mTimeLabel->GetText(); }
std::string LottoManager::PrizeText() const { return mPrizeLabel->GetText(); }
std::string LottoManager::TokenText() const { return mTokenLabel->GetText(); }
std::string LottoManager::PlayAgainText() const { return panel_kit::ButtonText(*mBtnPlayAgain).GetText(); }
// SetState hides the whole draw area without resetting the panel inside it, so both flags have to
// be checked.
bool LottoManager::HitPanelShown() const { return mDrawArea->ActiveSelf() && mHitPanel->ActiveSelf(); }
bool LottoManager::NoHitPanelShown() const { return mDrawArea->ActiveSelf() && mNoHitPanel->ActiveSelf(); }
std::string LottoManager::Tr(std::string_view key) const { return LanguageManager::Text(GetApp(), key); }
