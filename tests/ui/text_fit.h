#pragma once
// The text-fit check: a text of the language table, in every language, must
// fit the box of the label that shows it at 720×1280.
#include <string>
#include <vector>

namespace engine {
class App;
class GameObject;
class Text;
}  // namespace engine

namespace uitest {

/// A text shown in `label`'s box: the key's text with "###" (or "%s") replaced by `value`, then `suffix`.
struct Placement {
  std::string key;
  const engine::Text* label;
  std::string value;
  std::string suffix;
};

/// One line per text that does not fit: the key, the language, the size it needs and its box.
std::vector<std::string> Overflows(engine::App& app, const std::vector<Placement>& placements);
/// The labels below `root` (hidden ones too) that show a key through LocalTool.
std::vector<Placement> KeyedLabels(engine::GameObject& root);

}  // namespace uitest
