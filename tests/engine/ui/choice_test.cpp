/*
 * Checks toggles, toggle groups and drop-downs through taps at canvas points and through their
 * setters. Toggles and Choice build the scenes, and their listeners append each reported value to
 * a `heard` vector. Comparing the whole vector also catches notifications that should not have
 * been sent. For drop-downs, the tests look up the objects of the open list by name to check its
 * place, size and removal.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_list.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_test_support.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Toggles : uitest::CanvasFixture {
  engine::Toggle& Make(const char* name, Vec2 at, std::vector<bool>& heard) {
    GameObject& o = Element(root, name, at, {100, 100});
    o.AddComponent<engine::Image>();
    auto& toggle = o.AddComponent<engine::Toggle>();
    // The tick is a child centred in the 100 by 100 box, on an object of its own, so hiding it
    // leaves the toggle's image alone.
    GameObject& tick = Element(o, "Tick", {50, 50}, {60, 60});
    toggle.SetCheckGraphic(&tick.AddComponent<engine::Image>());
    toggle.OnValueChanged().AddListener([&heard](bool on) { heard.push_back(on); });
    return toggle;
  }
};

TEST(Toggle, ClickFlipsItAndShowsTheCheckGraphic) {
  Toggles f;
  std::vector<bool> heard;
  auto& toggle = f.Make("Sound", {360, 640}, heard);
  EXPECT_FALSE(toggle.CheckGraphic()->Enabled());
  f.Tap({360, 640});
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_TRUE(toggle.CheckGraphic()->Enabled());
  f.Tap({360, 640});
  EXPECT_FALSE(toggle.IsOn());
  EXPECT_FALSE(toggle.CheckGraphic()->Enabled());
  EXPECT_THAT(heard, ElementsAre(true, false));

  // The silent setter has already turned it on, so SetIsOn(true) changes nothing and stays
  // unheard. The check graphic must follow the silent change as well.
  toggle.SetIsOnWithoutNotify(true);
  toggle.SetIsOn(true);
  EXPECT_TRUE(toggle.CheckGraphic()->Enabled());
  EXPECT_THAT(heard, ElementsAre(true, false)) << "no change was heard";
  toggle.SetInteractable(false);
  f.Tap({360, 640});
  EXPECT_TRUE(toggle.IsOn());
}

// Turning b on makes the group turn a off, and a's listeners hear that as a real change. Tapping
// the toggle that is on is refused until switching off is allowed.
TEST(ToggleGroup, AtMostOneOnAndTheOnOneStaysOnUnlessSwitchOffIsAllowed) {
  Toggles f;
  auto& group = f.root.AddComponent<engine::ToggleGroup>();
  std::vector<bool> heardA, heardB;
  auto& a = f.Make("A", {200, 640}, heardA);
  auto& b = f.Make("B", {500, 640}, heardB);
  a.SetGroup(&group);
  b.SetGroup(&group);
  EXPECT_EQ(group.ActiveToggle(), nullptr);

  f.Tap({200, 640});
  EXPECT_EQ(group.ActiveToggle(), &a);
  f.Tap({500, 640});
  EXPECT_EQ(group.ActiveToggle(), &b);
  EXPECT_FALSE(a.IsOn());
  EXPECT_THAT(heardA, ElementsAre(true, false));
  f.Tap({500, 640});
  EXPECT_TRUE(b.IsOn()) << "the one that is on stays on";

  group.SetAllowSwitchOff(true);
  f.Tap({500, 640});
  EXPECT_EQ(group.ActiveToggle(), nullptr);
  // Just one true and one false: the refused tap before was not reported either.
  EXPECT_THAT(heardB, ElementsAre(true, false));

  a.SetIsOn(true);
  b.SetGroup(nullptr);
  b.SetIsOn(true);
  EXPECT_TRUE(a.IsOn()) << "a toggle that left the group leaves the group alone";
  // The group must forget a destroyed toggle, even the one that is on. As b has already left, no
  // members remain.
  f.app.Destroy(a.Object());
  f.app.AdvanceFrames(1);
  EXPECT_EQ(group.ActiveToggle(), nullptr);
  EXPECT_THAT(group.Toggles(), IsEmpty());
}

/// A drop-down at the top of the canvas with a caption.
struct Choice : uitest::CanvasFixture {
  // The caption is made here, after the members are set up, and fills the 400 by 80 box from its
  // centre at (200, 40).
  Choice() : box(Element(root, "Country", {360, 1000}, {400, 80})), dropdown(box.AddComponent<engine::Dropdown>()) {
    box.AddComponent<engine::Image>();
    caption = &Element(box, "Caption", {200, 40}, {400, 80}).AddComponent<engine::Text>();
    dropdown.SetCaptionText(caption);
    dropdown.OnValueChanged().AddListener([this](int v) { heard.push_back(v); });
  }
  /// The canvas point in the middle of the open list's item `i`.
  Vec2 Item(int i) {
    // The path follows the names the drop-down gives to the objects of its open list, so it finds
    // nothing while the list is closed.
    GameObject* item = root.FindChild("Dropdown List/Content/Item " + std::to_string(i));
    EXPECT_NE(item, nullptr) << "item " << i;
    // Ends the lookup without following a null pointer; the expectation above has already marked
    // the test as failed.
    if (!item) return {};
    engine::Rect r = engine::RectTransform::Of(*item).CanvasRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }

  GameObject& box;
  engine::Dropdown& dropdown;
  engine::Text* caption = nullptr;
  std::vector<int> heard;
};

// 2 is heard, the second 2 is no change, 9 is clamped to 2 and so is no change either, and -1 is
// clamped to 0 and heard. That leaves 2 and 0.
TEST(Dropdown, ValueIsClampedAndHeardOnChange) {
  Choice f;
  f.dropdown.SetOptions({"France", "Germany", "Italy"});
  EXPECT_EQ(f.caption->GetText(), "France");
  f.dropdown.SetValue(2);
  f.dropdown.SetValue(2);
  f.dropdown.SetValue(9);
  f.dropdown.SetValue(-1);
  EXPECT_THAT(f.heard, ElementsAre(2, 0));
  f.dropdown.SetValueWithoutNotify(1);
  EXPECT_EQ(f.caption->GetText(), "Germany");
  // With one option left the value 1 is out of range and falls to 0, but replacing the options is
  // not reported as a choice.
  f.dropdown.SetOptions({"Spain"});
  EXPECT_EQ(f.dropdown.Value(), 0);
  EXPECT_EQ(f.caption->GetText(), "Spain");
  EXPECT_THAT(f.heard, ElementsAre(2, 0));
}

TEST(Dropdown, ChoosingFromTheOpenList) {
  Choice f;
  f.dropdown.SetOptions({"France", "Germany", "Italy"});
  f.Tap({360, 1000});
  ASSERT_TRUE(f.dropdown.IsExpanded());
  engine::Rect list = engine::RectTransform::Of(*f.root.FindChild("Dropdown List")).CanvasRect();
  // The box is centred at y = 1000 and is 80 high, so its lower edge is at 960, where the list's
  // top must be. Each of the three rows is as high as the box.
  EXPECT_FLOAT_EQ(list.y + list.h, 960) << "the list hangs under the drop-down";
  EXPECT_FLOAT_EQ(list.h, 3 * 80);

  f.Tap(f.Item(2));
  EXPECT_EQ(f.dropdown.Value(), 2);
  EXPECT_EQ(f.caption->GetText(), "Italy");
  EXPECT_THAT(f.heard, ElementsAre(2));
  EXPECT_FALSE(f.dropdown.IsExpanded());
  EXPECT_EQ(f.root.FindChild("Dropdown List"), nullptr);
  EXPECT_EQ(f.root.FindChild("Dropdown Blocker"), nullptr);
}

// While the list is open, a tap elsewhere just closes it. The button behind gets the second tap,
// which shows that nothing is left in the way.
TEST(Dropdown, ClickOutsideClosesWithoutChoosing) {
  Choice f;
  f.dropdown.SetOptions({"France", "Germany"});
  int behind = 0;
  auto& other = f.Element(f.root, "Behind", {360, 200}, {200, 100});
  other.AddComponent<engine::Image>();
  other.AddComponent<engine::Button>().OnClick().AddListener([&behind] { ++behind; });
  f.Tap({360, 1000});
  ASSERT_TRUE(f.dropdown.IsExpanded());
  f.Tap({360, 200});
  EXPECT_FALSE(f.dropdown.IsExpanded());
  EXPECT_EQ(behind, 0) << "the open list takes the click";
  EXPECT_THAT(f.heard, IsEmpty());
  f.Tap({360, 200});
  EXPECT_EQ(behind, 1);
}

// Twenty options are cut to five visible rows, 400 units high. Scrolling by 10 × 80 = 800 puts
// option 10 at the top, so item 11 is the second visible row and can be tapped.
TEST(Dropdown, LongListScrollsAndOpensAtTheChosenOption) {
  Choice f;
  std::vector<std::string> options;
  for (int i = 0; i < 20; ++i) options.push_back("Option " + std::to_string(i));
  f.dropdown.SetOptions(options);
  f.dropdown.SetValue(10);
  f.dropdown.Show();
  GameObject* list = f.root.FindChild("Dropdown List");
  ASSERT_NE(list, nullptr);
  EXPECT_FLOAT_EQ(engine::RectTransform::Of(*list).Size().y, 5 * 80);
  EXPECT_FLOAT_EQ(list->GetComponent<engine::ScrollList>()->ScrollPosition(), 10 * 80);
  f.Tap(f.Item(11));
  EXPECT_EQ(f.dropdown.Value(), 11);
}

TEST(Dropdown, OpensAboveWhenNoRoomBelowAndClosesWhenDisabled) {
  Choice f;
  // The lower edge is now at 60, too little room for three rows of 80. The list opens from the
  // upper edge instead, 100 + 40 = 140.
  uitest::Place(f.box, {360, 100}, {400, 80});
  f.dropdown.SetOptions({"a", "b", "c"});
  f.dropdown.Show();
  engine::Rect list = engine::RectTransform::Of(*f.root.FindChild("Dropdown List")).CanvasRect();
  EXPECT_FLOAT_EQ(list.y, 140);
  f.box.SetActive(false);
  // It counts as closed at once, while the list's objects are checked for after the next frame.
  EXPECT_FALSE(f.dropdown.IsExpanded());
  f.app.AdvanceFrames(1);
  EXPECT_EQ(f.root.FindChild("Dropdown List"), nullptr);

  // Emptied while inactive, so the Show() below runs on an active drop-down and fails to open for
  // lack of options alone.
  f.dropdown.SetOptions({});
  f.box.SetActive(true);
  f.dropdown.Show();
  EXPECT_FALSE(f.dropdown.IsExpanded()) << "nothing to choose from";
}

}  // namespace
