/*
 * Lays out, spins and draws one reel. Build fixes the rest position and the travel, StartRoll
 * refills the strip and tweens the object down, and OnRollEnd tells the controller through
 * `onStopped`. Draw and Shown work out what is visible from the distance between the object and
 * its rest position, so Build must come first.
 */
#include "client/slots/slot_roll_new.h"

#include <algorithm>
#include <cmath>

#include "engine/app/app.h"
#include "engine/app/random.h"
#include "engine/render/camera_view.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween_manager.h"

namespace {

constexpr int kSymbolKinds = slot_codes::kStripKinds;
constexpr int kFruitKinds = kNormalFruits + kRareFruits;

}  // namespace

SlotSymbol Slot_Roll_new::RandomSymbol() {
  engine::Random& random = GetApp().Rng();
  const int pick = random.Range(0, kSymbolKinds);
  if (pick != slot_codes::kFruitPlaceholder) return slot_codes::StripSymbol(pick);
  return {true, random.Range(0, kFruitKinds)};
}

// Takes the object's current local position as the rest position. With 24 items and 3 rows the
// strip holds 26 symbols, and the travel is 0.2 × 23 = 4.6.
void Slot_Roll_new::Build(const std::array<SlotSymbol, kMaxRows>& start) {
  is_random = false;
  all_Items.assign(static_cast<std::size_t>(items_count + std::max(rows - 1, 1)), slot_codes::StripSymbol(1));
  for (int i = 0; i < rows; ++i) all_Items[static_cast<std::size_t>(i)] = start[static_cast<std::size_t>(i)];
  original_coordinate = Object().LocalPosition();
  maxLength = items_distance * static_cast<float>(items_count - 1);
}

void Slot_Roll_new::StartRoll() {
  // A call during a spin, or before Build, does nothing.
  if (mMoving || all_Items.empty()) return;
  for (SlotSymbol& symbol : all_Items) symbol = RandomSymbol();
  // With 24 items the stops go to 23, 24 and 25, and a near miss uses 22. They are written after
  // the random fill, which would otherwise overwrite them.
  for (int i = 0; i < rows; ++i)
    all_Items[static_cast<std::size_t>(items_count - 1 + i)] = last_Sprite[static_cast<std::size_t>(i)];
  // The missing symbol of a near miss slides through row 1 just before the
  // reel stops and comes to rest just below it.
  if (is_random && items_count >= 2) all_Items[static_cast<std::size_t>(items_count - 2)] = second_Last_Sprite;
  // Puts the strip back up after the last spin, so every spin covers the same distance.
  Object().SetLocalPosition(original_coordinate);
  mMoving = true;
  engine::Vec3 target = original_coordinate;
  target.y -= maxLength;
  GetApp()
      .Get<engine::TweenManager>()
      .MoveLocal(Object(), target, speed)
      .SetEase(engine::Ease::OutCubic)
      .OnComplete([this] { OnRollEnd(); });
}

void Slot_Roll_new::OnRollEnd() {
  // Cleared before the callback, so that `onStopped` may start the reel again. `is_random` is
  // reset here because the controller only ever sets it, and the tease must last one spin.
  mMoving = false;
  is_random = false;
  if (onStopped) onStopped();
}

std::vector<SlotSymbol> Slot_Roll_new::Shown() const {
  std::vector<SlotSymbol> shown;
  if (all_Items.empty()) return shown;
  // At rest after a spin the stop symbols fill the window, before the first
  // spin the start symbols do.
  const float travelled = original_coordinate.y - Object().LocalPosition().y;
  // Rounds because the float division may land just under a whole number: 4.6 / 0.2 should give
  // 23, not 22.
  const int first = static_cast<int>(std::lround(travelled / items_distance));
  for (int i = 0; i < rows; ++i) shown.push_back(all_Items[static_cast<std::size_t>(std::clamp(first + i, 0, StripLength() - 1))]);
  return shown;
}

void Slot_Roll_new::Draw(engine::Renderer& renderer, const engine::CameraView& view) const {
  if (all_Items.empty()) return;
  const engine::Vec3 here = Object().Position();
  const engine::Vec3 offset = Object().LocalPosition() - original_coordinate;
  // The window: `rows` symbol cells from the bottom row's centre up.
  const engine::Vec3 bottom = here - offset;
  // Taking the local offset off the world position gives the fixed window, provided the parent
  // neither rotates nor scales. Three rows span from 0.1 below the bottom centre to 0.5 above it.
  const float half = items_distance / 2;
  const engine::Vec3 lowLeft = view.WorldToScreen({bottom.x - windowWidth / 2, bottom.y - half, bottom.z});
  const engine::Vec3 highRight = view.WorldToScreen(
      {bottom.x + windowWidth / 2, bottom.y + items_distance * static_cast<float>(rows - 1) + half, bottom.z});
  if (lowLeft.z < view.NearPlane()) return;
  // Screen y grows downwards, so the upper corner gives the top of the clip.
  const engine::Rect clip{lowLeft.x, highRight.y, highRight.x - lowLeft.x, lowLeft.y - highRight.y};
  const float pixels = view.PixelsPerUnit(lowLeft.z);
  engine::TextStyle style;
  style.face = engine::FontFace::DejaVuSans;
  style.size = kSymbolSize * pixels;
  // Every early return stands above this line, so each PushClip meets its PopClip.
  renderer.PushClip(clip);
  for (int i = 0; i < StripLength(); ++i) {
    const float y = here.y + items_distance * static_cast<float>(i);
    // Keeps a margin around the window so that symbols sliding in or out are drawn and cut by the
    // clip, not dropped whole.
    if (y < bottom.y - items_distance || y > bottom.y + items_distance * static_cast<float>(rows)) continue;
    const engine::Vec3 at = view.WorldToScreen({here.x, y, here.z});
    const float box = style.size * 1.4f;
    renderer.DrawText(style, slot_codes::Picture(all_Items[static_cast<std::size_t>(i)]),
                      {at.x - box / 2, at.y - box / 2, box, box});
  }
  renderer.PopClip();
}
