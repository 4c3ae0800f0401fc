/*
 * Builds the Christmas tree dialog and keeps its six rows in step with the event record. Build
 * creates the widgets once and stores pointers to those that change later; Redraw rewrites them
 * from XmasController's data on each show and after a claim. A button press runs through OnClaim
 * to the controller, and the panel keeps no claim state of its own. Redraw and Reached dereference
 * the stored pointers, so they need a panel made by Build.
 */
#include "client/board/xmas_panel.h"

#include <string>

#include "client/board/board_ui.h"
#include "client/sdk/sdk_ui.h"
#include "client/board/xmas_controller.h"
#include "client/framework/panel_mgr.h"
#include "client/net/xmas_data.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

const engine::Color kCard = engine::Color::Hex(0x0D3B1E);
const engine::Color kDim = engine::Color::Hex(0x4A5A4F);
const engine::Color kGrey = engine::Color::Hex(0x7D8A84);
/// Circle and button colours of reached levels, by level.
const engine::Color kLevelColour[XmasPanel::kLevels] = {
    engine::Color::Hex(0xE53935), engine::Color::Hex(0xFB8C00), engine::Color::Hex(0xFDD835),
    engine::Color::Hex(0x43A047), engine::Color::Hex(0x1E88E5), engine::Color::Hex(0xAB47BC)};

// A null object or one without an Image is skipped, so callers need no check.
void Paint(engine::GameObject* object, engine::Color colour) {
  if (auto* image = object ? object->GetComponent<engine::Image>() : nullptr) image->SetColor(colour);
}

// Levels count from 1 and rewards from 0, so level 1 reads rewards[0]. The division is whole: 2500
// would show as "2K". The last level returns before the array is read.
std::string Caption(int level) {
  if (level == XmasPanel::kLevels) return "$10 card";
  return std::to_string(XmasController::rewards[static_cast<std::size_t>(level - 1)] / 1000) + "K";
}

}  // namespace

// Reads the state back from the mark, so the answer is that of the last Redraw rather than of the
// record now. The level must be 1–6; it is not checked.
bool XmasPanel::Reached(int level) const { return mRows[static_cast<std::size_t>(level - 1)].mark->ActiveSelf(); }

void XmasPanel::Redraw() {
  XmasController& xmas = XmasController::Get(GetApp());
  const XmasData* data = xmas.Data();
  // Without a record the panel draws as for a player with no socks.
  const int socks = data ? data->sock : 0;
  mSocks->SetText("X" + std::to_string(socks));
  for (int level = 1; level <= kLevels; ++level) {
    Row& row = mRows[static_cast<std::size_t>(level - 1)];
    const bool reached = socks >= XmasController::kThresholds[static_cast<std::size_t>(level - 1)];
    const bool claimed = xmas.GetRewardStateByIndex(level);
    const engine::Color colour = kLevelColour[level - 1];
    row.mark->SetActive(reached);
    Paint(row.circle, reached ? colour : kDim);
    if (level == kLevels) {
      row.caption->SetText(Caption(level));
      continue;
    }
    row.caption->SetText(claimed ? "Claimed" : Caption(level));
    row.caption->SetColor(reached ? engine::Color::White() : engine::Color::Hex(0xB0BEC5));
    // Claimed is tested before reached, because a claimed level normally still meets its threshold
    // and would otherwise keep its bright colour.
    Paint(row.button, claimed ? kGrey : reached ? colour : kDim);
  }
}

void XmasPanel::OnClaim(int level) {
  XmasController::Get(GetApp()).ClaimLevel(level);
  Redraw();
}

XmasPanel& XmasPanel::Build(engine::GameObject& canvas) {
  const engine::Vec2 size{640, 1040};
  engine::GameObject& object = board_ui::Dialog(canvas, "XmasPanel", size, kCard);
  engine::GameObject& card = *object.FindChild("Card");
  auto& panel = object.AddComponent<XmasPanel>();
  // The button callbacks capture this reference instead of the panel and test Get() on each press,
  // so they act only while it still yields a panel.
  auto self = engine::MakeRef(&panel);
  sdk_ui::Label(card, "Title", "🎄 Christmas tree 🎄", {0, 450}, 44, {560, 80}, engine::Color::White());
  panel.mSocks = &sdk_ui::Label(card, "Socks", "X0", {0, 380}, 40, {560, 80}, engine::Color::Hex(0xFFE066));
  engine::GameObject& tree = card.CreateChild("Tree");
  // Level 6 at the top of the tree, level 1 at its foot.
  for (int level = 1; level <= kLevels; ++level) {
    // Rows are 130 apart, counted upwards: level 1 sits at -380 and level 6 at -380 + 5 × 130 =
    // 270.
    const float y = -380.0f + static_cast<float>(level - 1) * 130.0f;
    engine::GameObject& row = tree.CreateChild(std::to_string(level));
    Row& r = panel.mRows[static_cast<std::size_t>(level - 1)];
    r.circle = &sdk_ui::Box(row, "Circle", {-200, y}, {96, 96}, kDim, 48);
    sdk_ui::Label(*r.circle, "Need", "🧦" + std::to_string(XmasController::kThresholds[static_cast<std::size_t>(level - 1)]), {0, 0}, 24, {96, 96}, engine::Color::White());
    r.mark = &sdk_ui::Label(row, "y", "✔", {-130, y + 30}, 34, {50, 50}, engine::Color::Hex(0x69F0AE)).Object();
    engine::Button& button = board_ui::MakeButton(row, "Button", Caption(level), {90, y}, {300, 90}, kDim, [self, level] {
      if (XmasPanel* p = self.Get()) p->OnClaim(level);
    });
    r.button = &button.Object();
    // Relies on the button having a child named "Text" with a Text component; neither lookup is
    // checked.
    r.caption = r.button->FindChild("Text")->GetComponent<engine::Text>();
  }
  board_ui::MakeButton(card, "CloseButton", "×", {size.x / 2 - 44, size.y / 2 - 44}, {64, 64},
                       engine::Color::Hex(0x1B5E20), [self] {
                         if (XmasPanel* p = self.Get()) PanelMgr::HidePanel(*p);
                       });
  return panel;
}
