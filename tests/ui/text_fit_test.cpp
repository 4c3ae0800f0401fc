// Every text of the panels fits its box in every language at 720×1280: the
// labels placed with LocalTool, the tips in the toast, and the texts the
// panels compose from a key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/dial/dial_panel.h"
#include "client/framework/toast.h"
#include "client/i18n/language_manager.h"
#include "client/i18n/local_tool.h"
#include "client/lotto/lotto_manager.h"
#include "client/net/net_bridge.h"
#include "client/net/system_panels.h"
#include "client/redeem/at_pay_panels.h"
#include "client/redeem/redeem_area.h"
#include "client/redeem/redeem_panels.h"
#include "client/sdk/ad_overlay.h"
#include "client/sdk/ad_panel.h"
#include "client/sdk/facebook_panels.h"
#include "engine/render/render_service.h"
#include "engine/ui/rect_transform.h"
#include "client/ui/token_2x_panel.h"
#include "client/ui/ui_kit.h"
#include "tests/ui/text_fit.h"
#include "tests/ui/ui_fixture.h"

namespace {

using ::testing::IsEmpty;

using uitest::Placement;

// Ties the shared check to the fixture's app and finds the labels that no LocalTool leads to. Each
// test calls Enter first, since the panels pointer is null until then.
class TextFitTest : public uitest::PanelsTest {
 protected:
  // The member hides the free function of the same name, so the call inside has to be qualified.
  std::vector<std::string> Overflows(const std::vector<Placement>& placements) {
    return uitest::Overflows(app, placements);
  }
  /// A label of the stand-in advert's screen.
  const engine::Text* OverlayLabel(const char* name) {
    // Install comes first so that the overlay's objects exist to be searched. An unknown name
    // gives null, which must not reach Overflows, as it reads the label's box and font.
    engine::GameObject* label = AdOverlay::Install(app).Object().FindInDescendants(name);
    return label ? label->GetComponent<engine::Text>() : nullptr;
  }
  // Valid only after Enter, which sets the panels pointer.
  const engine::Text* ToastLabel() {
    return panels->toast->Object().FindChild(Toast::kTextName)->GetComponent<engine::Text>();
  }
};

TEST_F(TextFitTest, EveryLabelOfThePanelsFitsItsBoxInEveryLanguage) {
  Enter();
  // The panels of the other areas too: the ball offer, the Facebook dialogs,
  // the redemption area and the system panels (again, with their labels
  // localized as the composition root does).
  AdPanel::Get(app);
  FacebookPanels::Get(app);
  RedeemArea::Build(app);
  // The hook is set before SystemPanels::Build so that it is already in place while those panels
  // are built.
  NetBridge::Of(app).localizeLabel = [](engine::Text& label, const std::string& key) { LocalTool::ForText(label, key); };
  SystemPanels::Build(app);
  std::vector<Placement> placements;
  // Goes through the whole app instead of one root, because the areas built above are separate
  // from the main panels. The filter is the one KeyedLabels uses.
  for (engine::Component* component : app.AllComponents())
    if (auto* tool = dynamic_cast<LocalTool*>(component))
      if (tool->Settings().text_Target && !tool->Settings().text_key.empty())
        placements.push_back({tool->Settings().text_key, tool->Settings().text_Target, "", ""});
  // An empty list would pass the check below without measuring anything, so a minimum count is
  // required first.
  ASSERT_GE(placements.size(), 100u);  // the collection found the areas' labels
  EXPECT_THAT(Overflows(placements), IsEmpty());
}

TEST_F(TextFitTest, TipsFitTheToastAndComposedTextsTheirLabels) {
  Enter();
  RedeemArea& redeem = RedeemArea::Build(app);
  const engine::Text* toast = ToastLabel();
  // The third field replaces the mark inside the text and the fourth is appended after it. For
  // string_resend that gives the translated text followed by "(59s)", for string_still_need_tokens
  // the text with "19,999,999" in it. The values are long ones, so shorter amounts and countdowns
  // should need no more room.
  std::vector<Placement> placements = {
      {"string_time_error", toast, "", ""},       {"string_ad_not_ready", toast, "", ""},
      {"string_ad_not_complete", toast, "", ""},  {"string_take_break", toast, "", ""},
      {"string_still_need_tokens", toast, "19,999,999", ""}, {"string_still_need_coin", toast, "119.99", ""},
      {"string_stillneed", toast, "25", ""},      {"string_nochance_today", toast, "", ""},
      {"string_nextin", Main().powerLeftLabel, "", ":59:59"},
      {"string_available_in", panels->token2x->afterLabel, "59", ""},
      {"string_reward_in", OverlayLabel("AdCountdown"), "30", ""},
      {"string_closes_in", OverlayLabel("AdCountdown"), "30", ""},
      {"string_rewarded_video", OverlayLabel("AdTitle"), "", ""},
      {"string_advertisement", OverlayLabel("AdTitle"), "", ""},
      {"string_tokens_amount", redeem.hub->coinLabel, "19,999,999", ""},
      {"string_resend", redeem.verify->resend, "", "(59s)"},
      {"string_atpay_resend", redeem.atPayVerify->resendLabel, "", "(299s)"}};
  EXPECT_THAT(Overflows(placements), IsEmpty());
}

TEST_F(TextFitTest, TheLottoAndTheWheelFitInEveryLanguage) {
  Enter();
  engine::GameObject& lotto = LottoManager::Open(app).Object();
  engine::GameObject& wheel = DialPanel::Open(app).Object();
  // Follows a path of object names separated by slashes and returns the text at its end, or null
  // if a step finds nothing. Each step searches all descendants, so a path may leave out levels in
  // between.
  const auto label = [](engine::GameObject& root, const char* path) -> const engine::Text* {
    engine::GameObject* object = &root;
    // For "BtnNext/Text" the first pass finds BtnNext and leaves "Text"; the second finds Text
    // below it, sees no slash and empties the rest, which ends the loop.
    for (std::string rest = path; object && !rest.empty();) {
      const std::size_t slash = rest.find('/');
      object = object->FindInDescendants(rest.substr(0, slash));
      rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
    }
    return object ? object->GetComponent<engine::Text>() : nullptr;
  };
  // Every label the two areas localize, with their history, rules and prize panels.
  std::vector<Placement> placements;
  // Starts from the parents, because the history, rules and prize panels are not below the two
  // area objects themselves.
  for (engine::GameObject* canvas : {lotto.Parent(), wheel.Parent()}) {
    std::vector<Placement> keyed = uitest::KeyedLabels(*canvas);
    placements.insert(placements.end(), keyed.begin(), keyed.end());
  }
  // Guards against a search that finds too little and so would pass unnoticed.
  ASSERT_GE(placements.size(), 16u);
  // And the texts they set as the draw and the spins go on.
  const engine::Text* next = label(lotto, "BtnNext/Text");
  const engine::Text* secondChance = label(lotto, "BtnPlayAgain/Text");
  const engine::Text* tokens = label(lotto, "TokenLabel");
  const engine::Text* toast = ToastLabel();
  // One button label shows these texts in turn, so each of them has to fit the same box.
  for (const char* key : {"lotto_quick_pick", "lotto_repick", "lotto_opening", "common_play_again", "string_submit"})
    placements.push_back({key, next, "", ""});
  // The same key can appear with several labels, as lotto_showing_result and
  // string_wheel_no_chance do, because each box is checked separately.
  placements.insert(placements.end(),
                    {{"lotto_showing_result", label(lotto, "WaitArea/Time"), "", ""},
                     {"lotto_repick", secondChance, "", ""},
                     {"lotto_extra_number", secondChance, "", ""},
                     {"lotto_auto_cur", tokens, "0", ""},
                     {"lotto_auto_curs", tokens, "1,250,000", ""},
                     {"string_free", label(wheel, "BtnAd/Text"), "", ""},
                     {"string_wheel_no_chance", label(wheel, "RefreshTime"), "", ""},
                     {"lotto_showing_result", toast, "", ""},
                     {"lotto_match_failed", toast, "", ""},
                     {"string_wheel_no_tokens", toast, "", ""},
                     {"string_wheel_no_chance", toast, "", ""}});
  EXPECT_THAT(Overflows(placements), IsEmpty());
}

// Shows that the check can fail, without which the empty results of the other tests would prove
// little. The long text gives one line per language in a 40 by 20 box, while an unknown key gives
// a single line, as it is skipped before the languages are tried.
TEST_F(TextFitTest, TheCheckReportsATextTooLongForItsBox) {
  Enter();
  engine::Text& tiny = ui_kit::Label(Main().Object(), "Tiny", "", {0, 0}, {40, 20}, 20);
  EXPECT_THAT(Overflows({{"string_privacy_policy", &tiny, "", ""}}), ::testing::SizeIs(kLanguageCount));
  EXPECT_THAT(Overflows({{"string_no_such_key", &tiny, "", ""}}), ::testing::ElementsAre("string_no_such_key: not in the table"));
}

}  // namespace
