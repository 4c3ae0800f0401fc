/*
 * Lists past draws in rows that are created on demand and reused afterwards. Show stores a copy of
 * the history, and Rebuild lays out as much of it as the purchase state allows. The "more" button
 * leads through a rewarded video to OnMoreVideo, which sets the purchase flag and rebuilds from
 * the stored copy. The flag stays set in this panel object, so later calls of Show list the longer
 * history too.
 */
#include "client/lotto/lotto_side_panels.h"

#include <algorithm>
#include <cstdlib>

#include "client/data/game_enums.h"
#include "client/economy/state_machine.h"
#include "client/framework/panel_mgr.h"
#include "client/i18n/language_manager.h"
#include "client/framework/panel_kit.h"
#include "client/net/player_data_server.h"
#include "client/sdk/ad_manager.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

constexpr const char* kMonthKeys[] = {"string_month_1", "string_month_2",  "string_month_3",  "string_month_4",
                                      "string_month_5", "string_month_6",  "string_month_7",  "string_month_8",
                                      "string_month_9", "string_month_10", "string_month_11", "string_month_12"};
// Row i sits at kRowTop minus i gaps: four rows fall at 400, 250, 100 and -50, while the thirtieth
// compact row falls at -470.
constexpr float kRowTop = 400;
constexpr float kRowGap = 30;  // 30 rows fit the card; 4 rows sit apart
constexpr float kShortRowGap = 150;

}  // namespace

void LottoHistoryPanel::Show(const std::vector<LottoHistoryItem>& history) {
  mHistory = history;
  Rebuild();
  PanelMgr::OpenPanel(*this);
}

void LottoHistoryPanel::OnMore() {
  AdManager::Get(GetApp()).ShowRewardVideo(AdType::LottoMore30, EventCallback<>(this, &LottoHistoryPanel::OnMoreVideo));
}

void LottoHistoryPanel::OnMoreVideo() {
  engine::App& app = GetApp();
  const AdManager& ads = AdManager::Get(app);
  // A video that was not completed changes nothing: no report is made and the short list stays.
  if (!ads.isComplete()) return;
  if (economy::StateMachine* sm = PlayerDataServer::GetStateMachine(app)) sm->LottoMore30(ads.network_id(), ads.ad_source());
  mBought = true;
  Rebuild();
}

void LottoHistoryPanel::OnClose() { PanelMgr::HidePanel(*this); }

bool LottoHistoryPanel::MoreShown() const { return btnMore->Object().ActiveSelf(); }

// "20240315" gives month 3, hence kMonthKeys[2], then "15" and "2024". Text of another length is
// returned as it came, and so is one whose month is outside 1–12; atoi yields 0 for non-digits,
// which falls under that rule.
std::string LottoHistoryPanel::DateText(engine::App& app, const std::string& date) {
  if (date.size() != 8) return date;
  const int month = std::atoi(date.substr(4, 2).c_str());
  if (month < 1 || month > 12) return date;
  return "——    " + LanguageManager::Text(app, kMonthKeys[month - 1]) + " " + date.substr(6, 2) + "," +
         date.substr(0, 4) + "   ——";
}

std::string LottoHistoryPanel::RowText(int i) const {
  engine::GameObject* row = list->FindChild("Row" + std::to_string(i));
  if (!row) return "";
  std::string text = row->FindChild("Date")->GetComponent<engine::Text>()->GetText();
  for (int k = 0; k < 6; ++k) text += " " + row->FindChild("N" + std::to_string(k))->GetComponent<engine::Text>()->GetText();
  return text;
}

void LottoHistoryPanel::Rebuild() {
  const int limit = mBought ? kLong : kShort;
  mShown = std::min(limit, static_cast<int>(mHistory.size()));
  // The layout follows the rows shown, not the purchase: a bought history of three entries keeps
  // the large, widely spaced form.
  const bool compact = mShown > kShort;
  const float size = compact ? 20 : 30;
  // Hides all rows first, so those left over from a longer list do not stay visible below a
  // shorter one.
  for (engine::GameObject* row : list->Children()) row->SetActive(false);
  for (int i = 0; i < mShown; ++i) {
    const LottoHistoryItem& item = mHistory[static_cast<std::size_t>(i)];
    const float y = kRowTop - static_cast<float>(i) * (compact ? kRowGap : kShortRowGap);
    // Rows are made once and then moved and filled again.
    engine::GameObject* row = list->FindChild("Row" + std::to_string(i));
    if (!row) {
      row = &list->CreateChild("Row" + std::to_string(i));
      // Position, width, font size and text are provisional, since `place` sets them below; the
      // colours are set here alone.
      panel_kit::Label(*row, "Date", "", {0, 0}, size, {300, 40}, engine::Color::Hex(0xE8ECF4));
      for (int k = 0; k < 6; ++k)
        panel_kit::Label(*row, "N" + std::to_string(k), "", {0, 0}, size, {80, 40},
                         engine::Color::Hex(k < 5 ? 0xFFB300 : 0xE57373));
    }
    row->SetActive(true);
    // Sets the font size and geometry on each fill, because a row made for the large layout may be
    // reused in the compact one.
    auto place = [&](const char* name, engine::Vec2 at, float width, std::string text) {
      engine::GameObject& label = *row->FindChild(name);
      auto& rect = engine::RectTransform::Of(label);
      rect.SetAnchoredPosition(at);
      rect.SetSizeDelta({width, 40});
      auto* t = label.GetComponent<engine::Text>();
      t->SetFontSize(size);
      t->SetText(std::move(text));
    };
    // Compact rows put the date to the left of the numbers on one line; large rows put it 35 above
    // the row's y, with the numbers 25 below.
    place("Date", {compact ? -150.0f : 0.0f, y + (compact ? 0.0f : 35.0f)}, compact ? 300.0f : 600.0f,
          DateText(GetApp(), item.date));
    for (int k = 0; k < 6; ++k) {
      const std::size_t at = static_cast<std::size_t>(k);
      // Places 0–4 are main numbers and place 5 is the lucky number. A missing or negative number
      // becomes an empty label, while 0 is printed.
      const int n = k < 5 ? (at < item.commons.size() ? item.commons[at] : -1) : item.lucky;
      const float x = compact ? 40.0f + 45.0f * static_cast<float>(k) : -250.0f + 100.0f * static_cast<float>(k);
      place(("N" + std::to_string(k)).c_str(), {x, y - (compact ? 0.0f : 25.0f)}, 80, n >= 0 ? std::to_string(n) : "");
    }
  }
  btnMore->Object().SetActive(!mBought && mHistory.size() > static_cast<std::size_t>(kShort));
}
