#pragma once
#include <vector>

#include "engine/app/service.h"
#include "engine/render/renderer.h"
#include "engine/scene/ref.h"
#include "engine/scene/math.h"

namespace engine {

class App;
class Canvas;
class Component;
class GameObject;
class Graphic;

/// The App's UI (`app.Get<UiService>()`, built by the first canvas): it keeps
/// the enabled canvases, draws them as one render layer over the world, and
/// at the input phase of each frame routes this frame's pointer, wheel, key
/// and text events to the elements under the pointer.
///
/// A press and a release over the same click handler is one click; moving
/// further than kDragThreshold from the press turns it into a drag and
/// cancels the click. Only active and enabled graphics with RaycastTarget on
/// are hit, never below a canvas group that does not block raycasts, nor
/// outside a mask of their parents.
class UiService : public Service {
 public:
  /// RenderService layer order of the UI: over the world and low layers.
  static constexpr int kLayerOrder = 1000;
  /// Canvas units the pointer may move before a press becomes a drag.
  static constexpr float kDragThreshold = 10;

  explicit UiService(App& app);
  ~UiService() override;
  UiService(const UiService&) = delete;
  UiService& operator=(const UiService&) = delete;

  /// The raycast targets under a window pixel, topmost first.
  std::vector<Graphic*> RaycastAll(Vec2 screen);
  /// How many UI elements lie under a window pixel (board taps under panels are ignored with it).
  int CountUiElementsUnder(Vec2 screen);
  bool IsPointerOverUi();

  /// Draws every canvas; the render layer calls it.
  void Draw(Renderer& renderer);

  /// Gives keyboard focus to `handler` (a component), or takes it away with
  /// nullptr; the one losing it hears HandleFocusLost.
  void SetFocus(Component* handler);
  Component* Focused() const { return mFocus.Get(); }

 private:
  friend class Canvas;
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  /// Canvases in draw order.
  std::vector<Canvas*> SortedCanvases() const;
  void HandleInput();
  void PointerDown(Vec2 screen);
  void PointerMove(Vec2 screen);
  void PointerUp(Vec2 screen);
  void Wheel(Vec2 screen, float lines);
  bool BeyondDragThreshold(Vec2 screen) const;
  void BeginDrag();
  void CancelPress();

  App& mApp;
  std::vector<Canvas*> mCanvases;  ///< in the order they were enabled
  int mLayer = 0;
  int mHook = 0;
  Ref<Component> mFocus;

  struct Press {
    bool active = false;
    bool dragging = false;
    Vec2 at, last;  ///< window pixels where the pointer went down, and where it is
    Ref<Component> click, drag;
  } mPress;
};

}  // namespace engine
