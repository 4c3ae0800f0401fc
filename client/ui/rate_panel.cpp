/*
 * Asks for a rating and branches on the answer: five stars open a store page and close the dialog,
 * fewer swap the question view for the thanks view. Build lays both views over the same place, and
 * OnShow starts again with the question. The choice lives in mSelected, which SelectStar writes
 * together with the star faces and Rate reads. Rate is also where the answer is saved, so closing
 * the dialog without rating stores nothing.
 */
#include "client/ui/rate_panel.h"

#include "client/app/game_platform.h"
#include "client/data/analytics.h"
#include "client/data/player_data.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/time_util.h"
#include "client/net/system_panels.h"
#include "client/ui/ui_kit.h"
#include "engine/app/app.h"
#include "engine/device/device.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

constexpr const char* kFilled = "⭐";
constexpr const char* kEmpty = "☆";

}  // namespace

RatePanel& RatePanel::Build(engine::GameObject& canvas) {
  ui_kit::Frame frame = ui_kit::PanelFrame(canvas, "RatePanel", "string_rate_title", {620, 620});
  RatePanel& panel = frame.root.AddComponent<RatePanel>();
  engine::GameObject& card = frame.card;
  panel.closeBtn = &ui_kit::CloseButton(card);

  engine::GameObject& question = ui_kit::Element(card, "Question", {0, -40}, {600, 480});
  ui_kit::KeyLabel(question, "Ask", "string_rate_ask", {0, 130}, {540, 90}, 30, ui_kit::kMutedInk);
  for (int k = 1; k <= kStars; ++k) {
    // The centres run from -220 in steps of 110, so the five stars sit at -220, -110, 0, 110 and
    // 220, and star 3 is in the middle.
    engine::GameObject& star = ui_kit::Element(question, "Star" + std::to_string(k), {-220.0f + (k - 1) * 110, 20},
                                               {100, 100});
    // The clear image draws nothing; what the player sees is the label below. Its name "Face" is
    // what SelectStar and StarFilled look up, so it must be changed in all three places.
    star.AddComponent<engine::Image>().SetColor(engine::Color::Clear());
    ui_kit::Label(star, "Face", kEmpty, {0, 0}, {96, 96}, 76, engine::Color::Hex(0xF5B301));
    panel.stars[static_cast<std::size_t>(k - 1)] = &star;
  }
  panel.rateBtn = &ui_kit::TextButton(question, "Rate", "string_rate_button", {0, -140}, {340, 96});
  panel.questionView = &question;

  engine::GameObject& thanks = ui_kit::Element(card, "Thanks", {0, -40}, {600, 480});
  ui_kit::Label(thanks, "Heart", "💖", {0, 110}, {120, 120}, 90);
  ui_kit::KeyLabel(thanks, "Text", "string_rate_thanks", {0, -10}, {540, 100}, 32);
  panel.okBtn = &ui_kit::TextButton(thanks, "Ok", "string_ok", {0, -140}, {300, 96});
  // Has the same position and size as the question, so only one of the two views may be active at
  // a time.
  thanks.SetActive(false);
  panel.thanksView = &thanks;
  return panel;
}

void RatePanel::OnInit() {
  bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  // k is captured by value, so each star keeps its own number after the loop ends.
  for (int k = 1; k <= kStars; ++k) ui_kit::OnTap(*stars[static_cast<std::size_t>(k - 1)], [this, k] { SelectStar(k); });
  ui_kit::OnTap(*rateBtn, [this] { Rate(); });
  ui_kit::OnTap(*closeBtn, [this] {
    Analytics::EventTrigger(GetApp(), "Rate_click_close");
    PanelMgr::HidePanel(*this);
  });
  ui_kit::OnTap(*okBtn, [this] { PanelMgr::HidePanel(*this); });
  // Build draws all faces empty; this brings them in line with mSelected, which starts at 1.
  SelectStar(mSelected);
}

void RatePanel::OnShow() {
  // Undoes the swap made by an earlier answer. The stars are not reset and keep the last choice.
  questionView->SetActive(true);
  thanksView->SetActive(false);
  Analytics::EventTrigger(GetApp(), "Rate_open");
}

void RatePanel::SelectStar(int k) {
  // An out-of-range number leaves both the choice and the faces unchanged. With k = 3, stars 1 to
  // 3 are filled and 4 and 5 are empty.
  if (k < 1 || k > kStars) return;
  mSelected = k;
  for (int i = 1; i <= kStars; ++i)
    stars[static_cast<std::size_t>(i - 1)]->FindChild("Face")->GetComponent<engine::Text>()->SetText(
        i <= k ? kFilled : kEmpty);
}

// Reads the state back from the drawn face rather than from mSelected. The number is used as an
// index without a check, so it has to be 1 to 5.
bool RatePanel::StarFilled(int k) const {
  return stars[static_cast<std::size_t>(k - 1)]->FindChild("Face")->GetComponent<engine::Text>()->GetText() == kFilled;
}

void RatePanel::Rate() {
  engine::App& app = GetApp();
  Analytics::EventTrigger(app, "Rate_star_" + std::to_string(mSelected));
  PlayerAccountData& account = PlayerData::Account(app);
  if (mSelected == kStars) {
    bool android = app.Get<GamePlatform>().IsAndroid();
    app.Get<engine::Device>().OpenUrl(android ? VersionUpdatePanel::kAndroidStorePage : VersionUpdatePanel::kWebStorePage);
    account.rate5Star = true;
    PanelMgr::HidePanel(*this);
  } else {
    questionView->SetActive(false);
    thanksView->SetActive(true);
  }
  // Outside the branches, so any star count records the time. Saving comes last so that one save
  // covers both this stamp and rate5Star.
  account.lastRateTimeStamp = TimeUtil::GetUTCTimeStamp();
  PlayerData::Save(app);
}
