// Every text of the panels fits its box in every language at 720×1280: the
// labels placed with LocalTool, the tips in the toast, and the texts the
// panels compose from a key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/framework/toast.h"
#include "client/i18n/language_manager.h"
#include "client/i18n/local_tool.h"
#include "client/sdk/ad_panel.h"
#include "engine/render/render_service.h"
#include "engine/ui/rect_transform.h"
#include "client/ui/ui_kit.h"
#include "tests/ui/text_fit.h"
#include "tests/ui/ui_fixture.h"

namespace {

using ::testing::IsEmpty;

using uitest::Placement;

class TextFitTest : public uitest::PanelsTest {
 protected:
  std::vector<std::string> Overflows(const std::vector<Placement>& placements) {
    return uitest::Overflows(app, placements);
  }
  const engine::Text* ToastLabel() {
    return panels->toast->Object().FindChild(Toast::kTextName)->GetComponent<engine::Text>();
  }
};

TEST_F(TextFitTest, EveryLabelOfThePanelsFitsItsBoxInEveryLanguage) {
  Enter();
  std::vector<Placement> placements = uitest::KeyedLabels(panels->Object());
  std::vector<Placement> adLabels = uitest::KeyedLabels(AdPanel::Get(app).Object());
  placements.insert(placements.end(), adLabels.begin(), adLabels.end());
  ASSERT_GE(placements.size(), 25u);  // the collection found the panels' labels
  EXPECT_THAT(Overflows(placements), IsEmpty());
}

TEST_F(TextFitTest, TipsFitTheToastAndComposedTextsTheirLabels) {
  Enter();
  const engine::Text* toast = ToastLabel();
  std::vector<Placement> placements = {
      {"string_time_error", toast, "", ""},       {"string_ad_not_ready", toast, "", ""},
      {"string_ad_not_complete", toast, "", ""},  {"string_take_break", toast, "", ""},
      {"string_still_need_tokens", toast, "19,999,999", ""}, {"string_still_need_coin", toast, "119.99", ""},
      {"string_stillneed", toast, "25", ""},      {"string_nochance_today", toast, "", ""},
      {"string_nextin", Main().powerLeftLabel, "", ":59:59"}};
  EXPECT_THAT(Overflows(placements), IsEmpty());
}

TEST_F(TextFitTest, TheCheckReportsATextTooLongForItsBox) {
  Enter();
  engine::Text& tiny = ui_kit::Label(Main().Object(), "Tiny", "", {0, 0}, {40, 20}, 20);
  EXPECT_THAT(Overflows({{"string_privacy_policy", &tiny, "", ""}}), ::testing::SizeIs(kLanguageCount));
  EXPECT_THAT(Overflows({{"string_no_such_key", &tiny, "", ""}}), ::testing::ElementsAre("string_no_such_key: not in the table"));
}

}  // namespace
