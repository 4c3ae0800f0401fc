/*
 * Works out the placement of UI elements afresh on each call, with no stored layout. ChildFrame
 * turns a parent's frame into the element's own, and Frame chains that from the canvas down. Size,
 * bounds and pointer tests build on Frame, so they see current values but walk up the hierarchy
 * each time.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

RectTransform& RectTransform::Of(GameObject& object) {
  if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
  return object.AddComponent<RectTransform>();
}

void RectTransform::FillParent() {
  mAnchorMin = {0, 0};
  mAnchorMax = {1, 1};
  mSizeDelta = {0, 0};
  mAnchoredPosition = {0, 0};
}

RectFrame RectTransform::ChildFrame(const RectFrame& parent) const {
  const Rect& pr = parent.rect;
  Vec2 aMin{pr.x + mAnchorMin.x * pr.w, pr.y + mAnchorMin.y * pr.h};
  Vec2 aMax{pr.x + mAnchorMax.x * pr.w, pr.y + mAnchorMax.y * pr.h};
  Vec2 span = aMax - aMin;
  // With anchors 0 and 1 across a parent 200 wide, a size delta of -20 gives 180. With equal
  // anchors the span is 0 and the delta is the size itself.
  Vec2 size{std::max(0.0f, span.x + mSizeDelta.x), std::max(0.0f, span.y + mSizeDelta.y)};
  const GameObject& o = Object();
  Vec3 local = o.LocalPosition();
  Vec2 pivotAt{aMin.x + span.x * mPivot.x + mAnchoredPosition.x + local.x,
               aMin.y + span.y * mPivot.y + mAnchoredPosition.y + local.y};
  Vec3 scale = o.LocalScale();
  RectFrame f;
  f.toCanvas = parent.toCanvas * Affine2::TRS(pivotAt, o.LocalEulerAngles().z, {scale.x, scale.y});
  // The rect is laid out around the pivot, so the rotation and scale in toCanvas act about it:
  // width 180 with pivot 0.5 starts at x = -90.
  f.rect = {-mPivot.x * size.x, -mPivot.y * size.y, size.x, size.y};
  return f;
}

RectFrame RectTransform::Frame() const {
  // The chain from the canvas (or the top of the tree) down to this object.
  std::vector<const GameObject*> chain;
  for (const GameObject* o = &Object(); o; o = o->Parent()) {
    // Stops before adding the canvas's own object, so a RectTransform there has no effect and
    // RootFrame takes its place.
    if (o->GetComponent<Canvas>()) break;
    chain.push_back(o);
  }
  RectFrame f = Canvas::RootFrame();
  // Goes from the topmost object down, as each frame needs its parent's; an object without a
  // RectTransform passes the frame on unchanged.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (auto* rt = (*it)->GetComponent<RectTransform>()) f = rt->ChildFrame(f);
  return f;
}

Vec2 RectTransform::Size() const {
  Rect r = LocalRect();
  return {r.w, r.h};
}

Rect RectTransform::CanvasRect() const {
  RectFrame f = Frame();
  return f.toCanvas.Bounds(f.rect);
}

Canvas* RectTransform::GetCanvas() const {
  for (const GameObject* o = &Object(); o; o = o->Parent())
    if (auto* canvas = o->GetComponent<Canvas>()) return canvas;
  return nullptr;
}

std::optional<Vec2> RectTransform::ScreenToLocal(Vec2 screen) const {
  Canvas* canvas = GetCanvas();
  // Checked apart from Frame, which gives a result even without a canvas.
  if (!canvas) return std::nullopt;
  auto inverse = Frame().toCanvas.Inverse();
  if (!inverse) return std::nullopt;
  return inverse->Apply(canvas->ScreenToCanvas(screen));
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  auto local = ScreenToLocal(screen);
  return local && LocalRect().Contains(*local);
}

}  // namespace engine
