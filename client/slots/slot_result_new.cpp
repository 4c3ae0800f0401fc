/*
 * Runs a slot machine from request to payout. Events put requests in a queue, and Update takes the
 * front one once the machine is still. StartSpin fetches an outcome code per prepared row, turns
 * the codes into symbols and hands these to the reels before they start. Reel 3's stop callback
 * judges the rows in play, winning rows pay after a delay, and CommitSpin reports the spin.
 * `state` links the steps: Start_Slot0 sets it to Rolling, and a full loss or the first reward
 * sets it back to Static, which lets the next request in.
 */
#include "client/slots/slot_result_new.h"

#include <algorithm>

#include "client/board/ball_controller.h"
#include "client/board/board_context.h"
#include "client/board/grid_controller.h"
#include "client/board/hole_attr.h"
#include "client/board/sound_manager.h"
#include "client/data/analytics.h"
#include "client/data/game_enums.h"
#include "client/data/player_currency.h"
#include "client/economy/state_machine.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools.h"
#include "client/framework/panel_mgr.h"
#include "client/sdk/ad_manager.h"
#include "client/slots/big_win_panel.h"
#include "client/slots/slot_ball_streams.h"
#include "client/slots/slot_hit_tips.h"
#include "client/slots/slot_levels.h"
#include "client/slots/slot_roll_new.h"
#include "client/slots/slot_winning_ani_new.h"
#include "client/slots/slots_once_more_panel.h"
#include "client/slots/slots_rule_panel.h"
#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/app/random.h"
#include "engine/render/render_service.h"
#include "engine/render/shape_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/time/clock.h"
#include "engine/ui/ui_service.h"

namespace {

// Bounds for PrepareLosingRow's draw from 0 to 99: 0–49 gives a plain miss, 50–84 a pair, and 85
// up a pair with the tease symbol on reel 3.
constexpr int kPlainMissBelow = 50, kNearMissBelow = 85;

void Show(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

// --- Requests and the queue ---------------------------------------------------

void SlotMachine::Awake() {
  // The handlers are registered on `this`, so each one added here needs its matching Remove in
  // OnDestroy.
  EventCenter& events = EventCenter::Get(GetApp());
  events.Add<>(GEventId::kStartSlots, this, &SlotMachine::Start_Slot);
  events.Add<>(GEventId::kStartAdSlots, this, &SlotMachine::Start_AD_Slot);
}

void SlotMachine::OnDestroy() {
  EventCenter& events = EventCenter::Get(GetApp());
  events.Remove<>(GEventId::kStartSlots, this, &SlotMachine::Start_Slot);
  events.Remove<>(GEventId::kStartAdSlots, this, &SlotMachine::Start_AD_Slot);
}

void SlotMachine::Start() {
  state = Roll_State::Static;
  reward_count = 0;
  result_State.fill(Result_State::Null);
  Show(rollingEffect, false);
  Show(winLight, false);
  for (engine::GameObject* effect : winningEffects) Show(effect, false);
  // Only reel 3 judges: the others stop earlier.
  if (slot_Rolls[2]) slot_Rolls[2]->onStopped = [this] { OnReelsStopped(); };
}

// A request while the reels turn is not queued, but AfterRequest still runs, so on the three-row
// machine it still steps the ladder.
void SlotMachine::Start_Slot() {
  if (state == Roll_State::Static) {
    SoundManager::Get(GetApp()).PlayVibrate();
    Slot_Attributes.push_back(false);
    if (Hole) Hole->isPassEff = 1;
  }
  AfterRequest();
}

// Queued in any state, unlike a normal request: one made during a spin waits until the machine is
// still.
void SlotMachine::Start_AD_Slot() { Slot_Attributes.push_front(true); }

void SlotMachine::Update() {
  // Runs before StartSpin so that a colour change this frame already sets the row count of a spin
  // started this frame.
  StepLadder(GetApp().Time().DeltaTime());
  StepInput();
  // Requests do not pile up: a burst of balls is one spin, and an ad request
  // displaces a pending normal one.
  if (Slot_Attributes.size() > 1) Slot_Attributes.pop_back();
  if (!Slot_Attributes.empty() && state == Roll_State::Static) StartSpin();
}

// --- A spin --------------------------------------------------------------------

void SlotMachine::StartSpin() {
  // The order matters: cast the codes, let Start_Slot0 turn them into symbols, then copy the
  // symbols to the reels and start them. The three-row machine casts and prepares all three rows
  // even when fewer are in play, because its window shows them all.
  const int rows = slot_row_count;
  const bool ad = Slot_Attributes.front();
  economy::StateMachine* machine = BoardContext::Get(GetApp()).Machine();
  for (int row = 1; row <= kRows; ++row)
    slot_Reward[Index(row)] = machine && row <= RowsPrepared() ? CastRow(*machine, row, rows, ad) : 0;
  // Keeps the row count of this spin for the tips, the flight offsets and the commit, since the
  // ladder can change `slot_row_count` later.
  rows_whenslot = rows;
  currentSlotIsAd = ad;
  // The spin's own entry must be gone before judgement, because OnceMoreCheck reads a non-empty
  // queue as another spin waiting.
  Slot_Attributes.pop_front();
  for (int row = 1; row <= RowsPrepared(); ++row) Start_Slot0(row);
  // Each reel takes its column of the row-by-reel table: reel 0 gets the first symbol of rows 1, 2
  // and 3.
  for (int reel = 0; reel < kRows; ++reel) {
    Slot_Roll_new* roll = slot_Rolls[static_cast<std::size_t>(reel)];
    if (!roll) continue;
    for (int row = 1; row <= kRows; ++row)
      roll->last_Sprite[Index(row)] = result_sprites[Index(row)][static_cast<std::size_t>(reel)];
    roll->StartRoll();
  }
  SoundManager& sound = SoundManager::Get(GetApp());
  const int starts = RowsPrepared() == kRows ? 2 : 1;
  for (int i = 0; i < starts; ++i) sound.PlaySingle("slots_start", 1);
}

// The fruit placeholder is one strip kind among the others, and a second draw picks which fruit it
// becomes. All fruits together thus share the odds of a single kind.
SlotSymbol SlotMachine::DrawSymbol() {
  engine::Random& random = GetApp().Rng();
  const int pick = random.Range(0, slot_codes::kStripKinds);
  if (pick != slot_codes::kFruitPlaceholder) return slot_codes::StripSymbol(pick);
  return {true, random.Range(0, kNormalFruits + kRareFruits)};
}

// Fills a losing row with symbols that are never all three alike, since three alike would look
// like a win.
void SlotMachine::PrepareLosingRow(int row) {
  std::array<SlotSymbol, kRows>& s = result_sprites[Index(row)];
  const int r = GetApp().Rng().Range(0, 100);
  if (r < kPlainMissBelow) {
    // A pair may still turn up here; only the third symbol is redrawn, and only while all three
    // match.
    s = {DrawSymbol(), DrawSymbol(), DrawSymbol()};
    while (s[0] == s[1] && s[1] == s[2]) s[2] = DrawSymbol();
    return;
  }
  // Reels 1 and 2 show a pair, and reel 3 is redrawn until it differs.
  s[0] = DrawSymbol();
  s[1] = s[0];
  do s[2] = DrawSymbol();
  while (s[2] == s[0]);
  // Reel 3 has one tease slot, so when several rows of a spin get here the last one prepared wins.
  // It must be set before StartRoll, which reads it.
  if (r >= kNearMissBelow && slot_Rolls[2]) {
    slot_Rolls[2]->is_random = true;
    slot_Rolls[2]->second_Last_Sprite = s[0];
  }
}

// Call for rows 1 up to RowsPrepared() in that order. Only the last row sets Rolling; setting it
// sooner would make the guard skip the rows still to come.
void SlotMachine::Start_Slot0(int row) {
  if (state == Roll_State::Rolling) return;
  if (row == RowsPrepared()) state = Roll_State::Rolling;
  Analytics::EventTrigger(GetApp(), "Slots_turn");
  Show(rollingEffect, true);
  const int code = slot_Reward[Index(row)];
  const Result_State result = slot_codes::ResultOf(code);
  result_State[Index(row)] = result;
  fruitId[Index(row)] = slot_codes::FruitIdOf(code);
  if (result == Result_State::Null) {
    PrepareLosingRow(row);
    return;
  }
  // Fruit_N and Fruit_R are written only for their own kind of result and otherwise keep an
  // earlier spin's value, so check the result before reading them.
  if (result == Result_State::NormalFruit) Fruit_N[Index(row)] = slot_codes::NormalFruitOf(fruitId[Index(row)]);
  if (result == Result_State::RareFruit) Fruit_R[Index(row)] = slot_codes::RareFruitOf(fruitId[Index(row)]);
  const SlotSymbol symbol = slot_codes::WinningSymbol(result, Fruit_N[Index(row)], Fruit_R[Index(row)]);
  // A win shows the same symbol on all three reels; the copy in `winning_pic` is what later flies
  // from the row.
  result_sprites[Index(row)].fill(symbol);
  winning_pic[Index(row)] = symbol;
}

// --- Judgement -----------------------------------------------------------------

void SlotMachine::OnReelsStopped() {
  // Judges from the top row down, because the call for row 1 closes the spin and needs the final
  // `reward_count`. At most one call can set Static on a loss, and only if every row in play lost.
  // With two rows where only row 1 wins, both calls pass 0 and the machine stays Rolling until row
  // 1 is paid.
  reward_count = 0;
  const int rows = slot_row_count;
  const auto null = [&](int row) { return result_State[Index(row)] == Result_State::Null; };
  if (rows >= 3) Slot_Result_adjudgement(result_State[2], null(1) && null(2) && null(3) ? 1 : 0, 3);
  if (rows >= 2) Slot_Result_adjudgement(result_State[1], rows == 2 && null(1) && null(2) ? 1 : 0, 2);
  if (rows >= 1) Slot_Result_adjudgement(result_State[0], rows == 1 ? 1 : 0, 1);
}

// A losing row checks for the once-more offer at once, while a winning row schedules its reward;
// `beStatic` has no effect on a win.
void SlotMachine::Slot_Result_adjudgement(Result_State result, int beStatic, int row) {
  Show(rollingEffect, false);
  if (result != Result_State::Null) {
    Analytics::EventTrigger(GetApp(), "Slots_win");
    Show(winningEffects[Index(row)], true);
    Show(winLight, true);
    ++reward_count;
    GameTools::DelayToInvoke(*this, [this, row] { ApplyReward(row); }, kRewardDelay);
  } else {
    if (beStatic == 1) state = Roll_State::Static;
    OnceMoreCheck();
  }
  // Row 1 is judged last, so from here on the code runs once per spin.
  if (row != 1) return;
  if (hitTips) hitTips->ShowHitTipsAni(result_State, rows_whenslot, reward_count);
  // With nothing to pay, the spin is committed now; otherwise the commit waits as long as the
  // rewards do.
  if (reward_count == 0) {
    SendServerData(currentSlotIsAd, AdManager::Get(GetApp()).network_id(), AdManager::Get(GetApp()).ad_source());
    return;
  }
  // The ad flag and context of this spin, taken now: a video may close meanwhile.
  const bool ad = currentSlotIsAd;
  std::string networkId = AdManager::Get(GetApp()).network_id(), adSource = AdManager::Get(GetApp()).ad_source();
  GameTools::DelayToInvoke(
      *this, [this, ad, networkId = std::move(networkId), adSource = std::move(adSource)] {
        SendServerData(ad, networkId, adSource);
      },
      kRewardDelay);
}

// Reads the row's result and fruit when the delay ends, not when the row was judged, so no new
// spin may overwrite them before that.
void SlotMachine::ApplyReward(int row) {
  engine::App& app = GetApp();
  economy::StateMachine* machine = BoardContext::Get(app).Machine();
  const Result_State result = result_State[Index(row)];
  switch (result) {
    case Result_State::NormalFruit:
    case Result_State::RareFruit: {
      // Fruit wins still count as a poor result, so they can lead to the offer; the other wins
      // skip this check.
      OnceMoreCheck();
      // The fruit the server books is the one the outcome carries; the shown
      // fruit credits the same id whenever it has a symbol of its own.
      const int credited = result == Result_State::NormalFruit ? slot_codes::Slot_result_fruit_N(Fruit_N[Index(row)])
                                                               : slot_codes::Slot_result_fruit_R(Fruit_R[Index(row)]);
      const bool ownSymbol = result == Result_State::NormalFruit ? slot_codes::ShowsNormal(fruitId[Index(row)])
                                                                 : slot_codes::ShowsRare(fruitId[Index(row)]);
      if (machine) machine->SetFruitAmount(ownSymbol ? credited : fruitId[Index(row)], 1);
      break;
    }
    case Result_State::Balls_x5:
      if (machine) machine->AddBall(kBallsOfBallsX5);
      break;
    case Result_State::DollarObstacles_x20:
      GridController::Get(app).AddDollarGridByCount(kObstaclesX20);
      break;
    case Result_State::DollarObstacles_x10:
      GridController::Get(app).AddDollarGridByCount(kObstaclesX10);
      break;
    case Result_State::R_777:
      GridController::Get(app).SlotsRewardR777();
      break;
    case Result_State::RingBell:
      BallController::Get(app).StartMultiBall(kRingBellBalls);
      break;
    case Result_State::Balls_x10s:
      SlotBallStreams::Of(app).Ball15For10s();
      break;
    case Result_State::Dollars_2:
      // The currency, the state machine and the panel take the same constant, which keeps the
      // three amounts equal.
      PlayerCurrency::AddCurrency(app, CurrencyType::Dollar, kDollarsOfDollars2, true, true);
      if (machine) machine->SetDollarChange(kDollarsOfDollars2);
      if (bigWin) bigWin->PlayAni(kDollarsOfDollars2, CurrencyType::Dollar);
      break;
    case Result_State::Null:
      break;
  }
  // Clears the effects of all rows, not just this one, so the first reward to run ends the light
  // show. Setting Static before the flight starts means the animation does not hold up the next
  // spin.
  for (engine::GameObject* effect : winningEffects) Show(effect, false);
  Show(winLight, false);
  state = Roll_State::Static;
  if (Flies(result) && winningAni) winningAni->Winning_ani(result, row, winning_pic[Index(row)], FlightOffset(row));
}

// Also decides which rows FlightOffset counts, so a result added here shifts the other flights of
// the same spin.
bool SlotMachine::Flies(Result_State result) {
  return result == Result_State::NormalFruit || result == Result_State::RareFruit ||
         result == Result_State::Balls_x5 || result == Result_State::Dollars_2;
}

// Spreads flights that share a spin: a lone one gets 0, two get -100 and 100, three get -150, 0
// and 150. If rows 1 and 3 fly and row 2 does not, row 3 has one before it and gets 100.
int SlotMachine::FlightOffset(int row) const {
  int flying = 0, before = 0;
  for (int r = 1; r <= std::min(rows_whenslot, kRows); ++r) {
    if (!Flies(result_State[Index(r)])) continue;
    if (r < row) ++before;
    ++flying;
  }
  if (flying == 2) return before == 0 ? -100 : 100;
  if (flying == 3) return (before - 1) * 150;
  return 0;
}

void SlotMachine::SendServerData(bool ad, const std::string& networkId, const std::string& adSource) {
  economy::StateMachine* machine = BoardContext::Get(GetApp()).Machine();
  if (!machine) return;
  if (ad) {
    CommitSpin(*machine, rows_whenslot, true, networkId, adSource);
  } else {
    CommitSpin(*machine, rows_whenslot, false, "", "");
  }
}

// --- The once-more offer ---------------------------------------------------------

void SlotMachine::OnceMoreCheck() {
  // Offers another spin only after a normal one, with no request waiting and no offer panel open.
  economy::StateMachine* machine = BoardContext::Get(GetApp()).Machine();
  if (!machine || !onceMorePanel || PanelMgr::IsShow(*onceMorePanel)) return;
  if (currentSlotIsAd || !Slot_Attributes.empty() || !OfferAllowed(*machine)) return;
  // Every row's result was stored when the spin began, so the test sees the whole spin even when
  // the first row judged calls it.
  if (!OfferRowsTest()) return;
  GameTools::DelayToInvoke(
      *this,
      [this] {
        if (onceMorePanel) PanelMgr::OpenPanel(*onceMorePanel);
      },
      kOfferDelay);
}

// --- The rules button --------------------------------------------------------------

bool SlotMachine::PointerOnMachine(engine::Vec2 screen) const {
  // Scales the pointer from window units to output pixels before projecting it: with a window 400
  // wide and an output 800 wide, x = 100 becomes 200. A window of zero size skips the scaling and
  // so avoids dividing by zero.
  engine::App& app = GetApp();
  auto& render = app.Get<engine::RenderService>();
  const engine::Vec2 window = app.ScreenSize(), output = render.Backend().OutputSize();
  if (window.x > 0 && window.y > 0) screen = {screen.x * output.x / window.x, screen.y * output.y / window.y};
  const engine::Vec3 at = render.ScreenToWorld(screen, Object().Position().z);
  return at.x >= clickMin.x && at.x <= clickMax.x && at.y >= clickMin.y && at.y <= clickMax.y;
}

bool SlotMachine::ButtonDown() const {
  if (button_down) return true;
  // The board's tap handler may run before this frame's input step.
  engine::App& app = GetApp();
  const engine::Input& input = app.GetInput();
  return input.PointerPressedThisFrame() && !app.Get<engine::UiService>().IsPointerOverUi() &&
         PointerOnMachine(input.PointerPosition());
}

void SlotMachine::StepInput() {
  engine::App& app = GetApp();
  const engine::Input& input = app.GetInput();
  const bool overUi = app.Get<engine::UiService>().IsPointerOverUi();
  if (input.PointerPressedThisFrame() && !overUi && PointerOnMachine(input.PointerPosition())) button_down = true;
  if (input.PointerReleasedThisFrame() && button_down && !overUi) {
    // Cleared wherever this release lands, but the rules open only if it is on the machine, so
    // dragging off cancels the press.
    button_down = false;
    if (PointerOnMachine(input.PointerPosition()) && rulePanel) PanelMgr::OpenPanel(*rulePanel);
  }
}

// --- The three-row machine -------------------------------------------------------

void Slot_Result_new::AfterRequest() {
  // Step() must stay on the left of `&&`, or a machine without a tip object would never climb the
  // ladder.
  if (mLadder.Step() && Slot_Level_UP_tip) {
    Slot_Level_UP_tip->SetActive(true);
    GameTools::DelayToInvoke(
        *this,
        [this] {
          if (Slot_Level_UP_tip) Slot_Level_UP_tip->SetActive(false);
        },
        kLevelUpTipSeconds);
  }
}

void Slot_Result_new::StepLadder(double dt) {
  const bool offerShown = AdPanel && AdPanel->ActiveInHierarchy();
  // The second argument lets the timer run only while the machine is still and the offer is
  // hidden.
  mLadder.Tick(dt, state == Roll_State::Static && !offerShown);
  // Comes before the lamps, which read the row count that ApplyColour sets.
  if (SlotLadder::ColourOf(mLadder.State()) != slot_color_change) ApplyColour();
  if (levels) levels->ChangeLevel(slot_row_count);
  if (scroll_progress) {
    engine::Vec3 scale = scroll_progress->LocalScale();
    scale.y = mLadder.BarScale();
    scroll_progress->SetLocalScale(scale);
  }
}

void Slot_Result_new::ApplyColour() {
  slot_color_change = SlotLadder::ColourOf(mLadder.State());
  slot_row_count = SlotLadder::RowsOf(mLadder.State());
  // Blue, green, yellow, pink.
  static constexpr std::array<std::uint32_t, 4> kRing{0x3D8BFF, 0x3DDC84, 0xFFC93C, 0xFF5FA2};
  // The colour's value is the index, so SlotRingColour must run from 0 to 3 in the order of
  // `kRing`.
  if (Slot_Ring) Slot_Ring->SetColor(engine::Color::Hex(kRing[static_cast<std::size_t>(slot_color_change)]));
}

int Slot_Result_new::CastRow(economy::StateMachine& machine, int row, int rows, bool ad) {
  if (!ad) return machine.SlotsCast(row, rows);
  const AdManager& ads = AdManager::Get(GetApp());
  return machine.SlotsCastWithAd(row, rows, ads.network_id(), ads.ad_source());
}

void Slot_Result_new::CommitSpin(economy::StateMachine& machine, int rows, bool ad, const std::string& networkId,
                                 const std::string& adSource) {
  machine.ToCastSlots(rows, 3, ad, networkId, adSource);
}

// A spin that began with one row may always lead to an offer; with more rows, super spins must be
// left.
bool Slot_Result_new::OfferAllowed(economy::StateMachine& machine) const {
  return machine.GetSuperSlotCount() > 0 || RowsWhenSlot() == 1;
}

bool Slot_Result_new::OfferRowsTest() const {
  const auto poor = [&](int row) {
    const Result_State r = ResultOf(row);
    return r == Result_State::Null || r == Result_State::NormalFruit || r == Result_State::RareFruit;
  };
  // One row needs no test, because OnceMoreCheck is called only for an empty or fruit result. With
  // two rows, Null and a fruit pass, while Null and Balls_x5 do not.
  switch (slot_row_count) {
    case 1: return true;
    case 2: return poor(1) && poor(2);
    case 3: return poor(1) && poor(2) && poor(3);
    default: return false;
  }
}

// --- The legacy machine ------------------------------------------------------------

int Slot_Result::CastRow(economy::StateMachine& machine, int, int, bool ad) {
  // Needs no row or count: this variant prepares only row 1 and has no ladder to raise
  // `slot_row_count` above 1.
  if (!ad) return machine.SlotsCast();
  const AdManager& ads = AdManager::Get(GetApp());
  return machine.SlotsCastWithAd(ads.network_id(), ads.ad_source());
}

void Slot_Result::CommitSpin(economy::StateMachine& machine, int, bool ad, const std::string& networkId,
                             const std::string& adSource) {
  machine.ToCastSlots(ad, networkId, adSource);
}
