/*
 * Scrolls the content by writing mPosition into its anchored y. Drags and wheel turns change
 * mPosition and Apply shows it. While no drag is running, LateUpdate brings the position back into
 * range, which also covers content that has become shorter. The range is measured from the current
 * layout each time.
 */
#include "engine/ui/scroll_list.h"

#include <algorithm>
#include <cmath>

#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
/// How far content pulled `over` past an end shows, for a viewport of `view`:
/// nearly all at first, never more than the viewport.
float Rubber(float over, float view) {
  if (view <= 0) return 0;
  // Pulling 400 past the end of a 400 high viewport shows about 142; the result nears the
  // viewport's height as the pull grows.
  return (1 - 1 / (over * 0.55f / view + 1)) * view;
}
}  // namespace

void ScrollList::SetContent(RectTransform* content) {
  mContent = MakeRef(content);
  if (!content) return;
  // Both vertical anchors sit on the top edge, so the height equals size delta y, and with the
  // pivot at the top a larger anchored y moves the content up.
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, content->SizeDelta().y});
  Apply();
}

void ScrollList::SetScrollPosition(float position) {
  mPosition = std::clamp(position, 0.0f, MaxScroll());
  Apply();
}

float ScrollList::MaxScroll() const {
  RectTransform* content = mContent.Get();
  if (!content) return 0;
  // Content of 1000 in a viewport of 400 scrolls by 600; shorter content does not scroll.
  return std::max(0.0f, content->Size().y - RectTransform::Of(Object()).Size().y);
}

void ScrollList::Awake() {
  RectTransform::Of(Object());
  if (!Object().GetComponent<Mask>()) Object().AddComponent<Mask>();
}

void ScrollList::OnDisable() { mDragging = false; }

void ScrollList::LateUpdate() {
  if (mDragging) return;
  float max = MaxScroll();
  float target = std::clamp(mPosition, 0.0f, max);
  if (mElastic && target != mPosition) {
    float dt = static_cast<float>(GetApp().Time().RealDeltaTime());
    // The overshoot decays exponentially, to about 37% after kElasticSeconds whatever the frame
    // rate. Under half a unit it snaps to the end, so the spring finishes.
    float over = (mPosition - target) * std::exp(-dt / kElasticSeconds);
    mPosition = std::fabs(over) < 0.5f ? target : target + over;
  } else {
    mPosition = target;
  }
  Apply();
}

void ScrollList::HandleBeginDrag(Vec2 pressedAt) {
  auto local = RectTransform::Of(Object()).ScreenToLocal(pressedAt);
  if (!local) return;
  mDragging = true;
  mDragStartPosition = mPosition;
  mDragStartY = local->y;
}

void ScrollList::HandleDrag(Vec2 pointer) {
  if (!mDragging) return;
  auto local = RectTransform::Of(Object()).ScreenToLocal(pointer);
  if (!local) return;
  // Measured from where the drag began, not from the last event, so resistance does not build up
  // from one event to the next.
  float raw = mDragStartPosition + (local->y - mDragStartY);
  float max = MaxScroll();
  if (!mElastic)
    mPosition = std::clamp(raw, 0.0f, max);
  else {
    float view = RectTransform::Of(Object()).Size().y;
    mPosition = raw < 0 ? -Rubber(-raw, view) : raw > max ? max + Rubber(raw - max, view) : raw;
  }
  Apply();
}

void ScrollList::HandleEndDrag(Vec2 pointer) {
  // Takes the final position first, because HandleDrag ignores calls once mDragging is off.
  HandleDrag(pointer);
  mDragging = false;
}

// Scrolling up lowers the position: one line up from 200 with a step of 80 gives 120.
void ScrollList::HandleScroll(float lines) { SetScrollPosition(mPosition - lines * mWheelStep); }

void ScrollList::Apply() const {
  if (RectTransform* content = mContent.Get()) content->SetAnchoredPosition({content->AnchoredPosition().x, mPosition});
}

}  // namespace engine
