/*
 * Measures texts of the language table with the app's renderer and reports those larger than their
 * label's box. One function gathers key and label pairs from a scene subtree; the other looks each
 * key up and tries its text in every language. Gathered pairs carry no value or suffix, so callers
 * add composed texts by hand.
 */
#include "tests/ui/text_fit.h"

#include "client/i18n/language_manager.h"
#include "client/i18n/local_tool.h"
#include "engine/app/app.h"
#include "engine/render/render_service.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace uitest {

std::vector<std::string> Overflows(engine::App& app, const std::vector<Placement>& placements) {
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
      // Only the first occurrence of each mark is replaced, and an empty value removes the mark.
      for (std::string_view mark : {LanguageManager::kMark, std::string_view("%s")})  // the lotto's texts use "%s"
        if (std::size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), p.value);
      text += p.suffix;
      // A label that does not wrap is measured with width 0, so a long text counts as too wide.
      const engine::Vec2 size = renderer.MeasureText(style, text, style.wrap ? box.w : 0);
      // Half a unit over is accepted: 100.4 passes in a box 100 wide, 100.6 is reported.
      if (size.x > box.w + 0.5f || size.y > box.h + 0.5f)
        overflows.push_back(p.key + " " + std::string(LanguageColumn(language)) + " \"" + text + "\" needs " +
                            std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)) + " in " +
                            p.label->Object().Name() + " " + std::to_string(int(box.w)) + "x" +
                            std::to_string(int(box.h)));
    }
  }
  return overflows;
}

std::vector<Placement> KeyedLabels(engine::GameObject& root) {
  std::vector<LocalTool*> tools;
  root.GetComponentsInChildren<LocalTool>(tools, /*includeInactive=*/true);
  std::vector<Placement> placements;
  // Tools without a target are skipped because Overflows dereferences the label.
  for (LocalTool* tool : tools)
    if (tool->Settings().text_Target && !tool->Settings().text_key.empty())
      placements.push_back({tool->Settings().text_key, tool->Settings().text_Target, "", ""});
  return placements;
}

}  // namespace uitest
