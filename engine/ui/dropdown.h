#pragma once
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class GameObject;
class Text;

/// How the open list of a drop-down looks. Sizes are canvas units.
struct DropdownListStyle {
  float itemHeight = 80;
  int maxVisibleItems = 5;  ///< more options scroll
  Color background = Color::White();
  Color item = Color::White();
  Color selectedItem = Color::Hex(0xD8E4FF);
  FontFace face = FontFace::Comfortaa;
  float fontSize = 32;
  Color textColor = Color::Hex(0x323232);
};

/// A choice of one of several options. Its caption text shows the chosen
/// option; a click opens the list of options under it (over it when there is
/// no room below), on top of the rest of its canvas: a click on an option
/// chooses it, a click anywhere else closes the list. The open list is the
/// canvas child "Dropdown List" (items "Content/Item N", with a "Label"),
/// over a full-canvas "Dropdown Blocker".
class Dropdown : public Selectable {
 public:
  const std::vector<std::string>& Options() const { return mOptions; }
  /// Keeps the value when it is still an option (else the last one), without notifying.
  void SetOptions(std::vector<std::string> options);
  /// The index of the chosen option (0 when there are none).
  int Value() const { return mValue; }
  /// Clamped to the options; listeners hear a change.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  UiEvent<int>& OnValueChanged() { return mOnValueChanged; }

  Text* CaptionText() const { return mCaption.Get(); }
  void SetCaptionText(Text* caption);
  const DropdownListStyle& ListStyle() const { return mStyle; }
  void SetListStyle(const DropdownListStyle& style) { mStyle = style; }

  bool IsExpanded() const { return static_cast<bool>(mList); }
  /// Opens the list; nothing without options or outside a canvas.
  void Show();
  void Hide();

  void HandleClick() override;
  void OnDisable() override;

 private:
  void Set(int index, bool notify);
  void RefreshCaption() const;

  std::vector<std::string> mOptions;
  int mValue = 0;
  Ref<Text> mCaption;
  DropdownListStyle mStyle;
  Ref<GameObject> mList, mBlocker;
  UiEvent<int> mOnValueChanged;
};

}  // namespace engine
