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
#include "tests/ui/ui_fixture.h"

namespace {

using ::testing::IsEmpty;

/// A text shown in `label`'s box: the key's text with "###" replaced by `value`, then `suffix`.
struct Placement {
  std::string key;
  const engine::Text* label;
  std::string value;
  std::string suffix;
};

class TextFitTest : public uitest::PanelsTest {
 protected:
  /// One line per text that does not fit: the key, the language, the size it needs and its box.
  std::vector<std::string> Overflows(const std::vector<Placement>& placements) {
    engine::Renderer& renderer = app.Get<engine::RenderService>().Backend();
    const LanguageConfig& table = *LanguageManager::Instance(app)->Table();
    std::vector<std::string> overflows;
    for (const Placement& p : placements) {
      const LanguageItem* item = table.Find(p.key);
      if (!item) {
        overflows.push_back(p.key + ": not in the table");
        continue;
      }
      const engine::Rect box = engine::RectTransform::Of(p.label->Object()).CanvasRect();
      engine::TextStyle style;
      style.face = p.label->Face();
      style.size = p.label->FontSize();
      style.wrap = p.label->Wrap();
      for (Language language : kAllLanguages) {
        std::string text = item->Text(language);
        if (std::size_t at = text.find(LanguageManager::kMark); at != std::string::npos)
          text.replace(at, LanguageManager::kMark.size(), p.value);
        text += p.suffix;
        const engine::Vec2 size = renderer.MeasureText(style, text, style.wrap ? box.w : 0);
        if (size.x > box.w + 0.5f || size.y > box.h + 0.5f)
          overflows.push_back(p.key + " " + std::string(LanguageColumn(language)) + " \"" + text + "\" needs " +
                              std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)) + " in " +
                              p.label->Object().Name() + " " + std::to_string(int(box.w)) + "x" +
                              std::to_string(int(box.h)));
      }
    }
    return overflows;
  }
  const engine::Text* ToastLabel() {
    return panels->toast->Object().FindChild(Toast::kTextName)->GetComponent<engine::Text>();
  }
};

TEST_F(TextFitTest, EveryLabelOfThePanelsFitsItsBoxInEveryLanguage) {
  Enter();
  std::vector<LocalTool*> tools;
  panels->Object().GetComponentsInChildren<LocalTool>(tools, /*includeInactive=*/true);
  AdPanel::Get(app).Object().GetComponentsInChildren<LocalTool>(tools, true);
  std::vector<Placement> placements;
  for (LocalTool* tool : tools)
    if (tool->Settings().text_Target && !tool->Settings().text_key.empty())
      placements.push_back({tool->Settings().text_key, tool->Settings().text_Target, "", ""});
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
