/*
 * Keeps the chosen index and its caption in step, and builds the open list on demand as children
 * of the canvas object. HandleClick toggles between Show and Hide; a click on an option goes
 * through SetValue and then Hide. Being open is judged by mList alone, which Show sets once the
 * list is built and Hide clears.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_list.h"
#include "engine/ui/text.h"

namespace engine {

void Dropdown::SetOptions(std::vector<std::string> options) {
  mOptions = std::move(options);
  // The inner max keeps the upper bound at 0 for an empty list, as clamp needs ordered bounds. A
  // value of 4 with three new options becomes 2.
  mValue = std::clamp(mValue, 0, std::max(0, static_cast<int>(mOptions.size()) - 1));
  // Needed even when the index stays, since the text at that index may have changed.
  RefreshCaption();
}

void Dropdown::SetValue(int index) { Set(index, true); }

void Dropdown::SetValueWithoutNotify(int index) { Set(index, false); }

void Dropdown::Set(int index, bool notify) {
  index = std::clamp(index, 0, std::max(0, static_cast<int>(mOptions.size()) - 1));
  if (index == mValue) return;
  mValue = index;
  RefreshCaption();
  // Comes last, so listeners find the new value and caption in place; choosing the current index
  // again returns earlier and notifies nobody.
  if (notify) mOnValueChanged.Invoke(mValue);
}

void Dropdown::SetCaptionText(Text* caption) {
  mCaption = MakeRef(caption);
  RefreshCaption();
}

void Dropdown::RefreshCaption() const {
  if (Text* caption = mCaption.Get())
    caption->SetText(mOptions.empty() ? std::string() : mOptions[static_cast<std::size_t>(mValue)]);
}

void Dropdown::Show() {
  if (IsExpanded() || mOptions.empty()) return;
  RectTransform& self = RectTransform::Of(Object());
  Canvas* canvas = self.GetCanvas();
  if (!canvas) return;
  GameObject& root = canvas->Object();
  Rect at = self.CanvasRect();

  // Created before the list, because later siblings draw over earlier ones and the list must stay
  // above the blocker.
  GameObject& blocker = root.CreateChild("Dropdown Blocker");
  RectTransform::Of(blocker).FillParent();
  blocker.AddComponent<Image>().SetColor(Color::Clear());
  // The listeners belong to children of the canvas object, which may outlast this drop-down, so
  // they hold a Ref and check it.
  Ref<Dropdown> weakSelf = MakeRef(this);
  blocker.AddComponent<Button>().OnClick().AddListener([weakSelf] {
    if (Dropdown* d = weakSelf.Get()) d->Hide();
  });

  int count = static_cast<int>(mOptions.size());
  // Seven options 80 high with five visible give 400; the inner max keeps at least one row.
  float height = mStyle.itemHeight * std::min(count, std::max(1, mStyle.maxVisibleItems));
  // Below the drop-down, or over it when the list would leave the canvas.
  float top = at.y - height >= 0 ? at.y : at.y + at.h + height;
  GameObject& list = root.CreateChild("Dropdown List");
  RectTransform& listRect = RectTransform::Of(list);
  listRect.SetAnchors({0, 0}, {0, 0});
  listRect.SetPivot({0, 1});
  listRect.SetSizeDelta({at.w, height});
  // Anchored to the canvas's lower left corner, with the pivot at the list's upper left. A control
  // at y 100, 80 high, has no room for 400 below, so top is 100 + 80 + 400 = 580.
  listRect.SetAnchoredPosition({at.x, top});
  list.AddComponent<Image>().SetColor(mStyle.background);
  auto& scroll = list.AddComponent<ScrollList>();

  GameObject& content = list.CreateChild("Content");
  RectTransform& contentRect = RectTransform::Of(content);
  contentRect.SetSizeDelta({0, mStyle.itemHeight * count});
  scroll.SetContent(&contentRect);
  for (int i = 0; i < count; ++i) {
    GameObject& item = content.CreateChild("Item " + std::to_string(i));
    RectTransform& itemRect = RectTransform::Of(item);
    itemRect.SetAnchors({0, 1}, {1, 1});
    itemRect.SetPivot({0.5f, 1});
    itemRect.SetSizeDelta({0, mStyle.itemHeight});
    itemRect.SetAnchoredPosition({0, -mStyle.itemHeight * i});
    item.AddComponent<Image>().SetColor(i == mValue ? mStyle.selectedItem : mStyle.item);
    item.AddComponent<Button>().OnClick().AddListener([weakSelf, i] {
      if (Dropdown* d = weakSelf.Get()) {
        d->SetValue(i);
        d->Hide();
      }
    });
    GameObject& label = item.CreateChild("Label");
    RectTransform& labelRect = RectTransform::Of(label);
    labelRect.FillParent();
    labelRect.SetSizeDelta({-2 * mStyle.fontSize, 0});  // a margin of a line height each side
    auto& text = label.AddComponent<Text>();
    text.SetText(mOptions[static_cast<std::size_t>(i)]);
    text.SetFace(mStyle.face);
    text.SetFontSize(mStyle.fontSize);
    text.SetColor(mStyle.textColor);
    text.SetAlignment(HAlign::Left, VAlign::Middle);
    // Leaves the hit to the item's button instead of its label.
    text.SetRaycastTarget(false);
  }
  // Asks for the chosen row at the top: index 3 with rows of 80 scrolls to 240.
  scroll.SetScrollPosition(mStyle.itemHeight * mValue);

  mBlocker = MakeRef(&blocker);
  mList = MakeRef(&list);
}

void Dropdown::Hide() {
  if (GameObject* list = mList.Get()) GetApp().Destroy(*list);
  if (GameObject* blocker = mBlocker.Get()) GetApp().Destroy(*blocker);
  // Cleared at once, so IsExpanded() is false on return.
  mList = {};
  mBlocker = {};
}

void Dropdown::HandleClick() {
  if (!IsInteractable()) return;
  if (IsExpanded())
    Hide();
  else
    Show();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // The list hangs under the canvas object, not under this one, so disabling the drop-down has to
  // close it explicitly.
  Hide();
}

}  // namespace engine
