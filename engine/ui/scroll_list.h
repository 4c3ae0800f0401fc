#pragma once
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

class RectTransform;

/// A vertical list: its object is the viewport, which clips the content (the
/// list adds a Mask when its object has none), and the content scrolls by
/// drag and by wheel. The scroll position is how far the content has moved
/// up, in canvas units: 0 shows its top, MaxScroll() its bottom. Without
/// elastic ends the position stops at both ends; with them a drag may pull
/// past an end, against growing resistance, and the content springs back
/// (in real time) once released.
class ScrollList : public Component, public DragHandler, public ScrollHandler {
 public:
  /// Time constant of the spring back, real seconds.
  static constexpr float kElasticSeconds = 0.1f;

  RectTransform* Content() const { return mContent.Get(); }
  /// Anchors the content to the viewport's top edge at the viewport's width;
  /// its height (size delta y) is the list's length.
  void SetContent(RectTransform* content);

  float ScrollPosition() const { return mPosition; }
  /// Clamped to [0, MaxScroll()].
  void SetScrollPosition(float position);
  float MaxScroll() const;
  bool Elastic() const { return mElastic; }
  void SetElastic(bool elastic) { mElastic = elastic; }
  /// Canvas units one wheel line scrolls.
  float WheelStep() const { return mWheelStep; }
  void SetWheelStep(float step) { mWheelStep = step; }
  bool IsDragging() const { return mDragging; }

  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;
  void HandleBeginDrag(Vec2 pressedAt) override;
  void HandleDrag(Vec2 pointer) override;
  void HandleEndDrag(Vec2 pointer) override;
  void HandleScroll(float lines) override;

 private:
  /// Moves the content to the scroll position.
  void Apply() const;

  Ref<RectTransform> mContent;
  float mPosition = 0;
  bool mElastic = false;
  float mWheelStep = 80;
  bool mDragging = false;
  float mDragStartPosition = 0, mDragStartY = 0;
};

}  // namespace engine
