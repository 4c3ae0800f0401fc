/*
 * Walks the object trees of the registered canvases, once per drawn frame to paint them and again
 * for each pointer question to find what lies under a point. Both walks carry the parent's frame
 * down and visit parents before children, so hit order reversed is topmost first. Input events run
 * through a small state machine in mPress: a press picks its click and drag handlers, movement may
 * turn it into a drag, and the release ends it as a click or a drag. Keys and text bypass the
 * walks and go to mFocus.
 */
#include "engine/ui/ui_service.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/app/log.h"
#include "engine/render/render_service.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

namespace {

// Leaves out the object's own active state, which the tree walks test on entering each object.
bool Live(const Component& c) { return c.Enabled() && !c.IsDestroyed(); }

template <class T>
bool HasLive(const GameObject& o) {
  for (auto& c : o.Components())
    if (dynamic_cast<const T*>(c.get()) && Live(*c)) return true;
  return false;
}

/// The frame of `o` under its parent's frame (the canvas's own object is the reference area).
RectFrame FrameOf(const GameObject& o, const RectFrame& parent, bool isCanvas) {
  if (isCanvas) return Canvas::RootFrame();
  auto* rt = o.GetComponent<RectTransform>();
  return rt ? rt->ChildFrame(parent) : parent;
}

void DrawTree(const GameObject& o, const RectFrame& parentFrame, float alpha, Renderer& renderer,
              const Affine2& canvasToOutput, bool isCanvas) {
  if (!o.ActiveSelf() || o.IsDestroyed()) return;
  RectFrame frame = FrameOf(o, parentFrame, isCanvas);
  // Group alphas multiply down the tree: 0.5 inside 0.5 draws at 0.25. Since alpha is passed by
  // value, siblings are not affected.
  for (auto& c : o.Components())
    if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && Live(*group)) alpha *= group->Alpha();
  if (alpha <= 0) return;  // nothing below can show

  GraphicDrawArgs args{canvasToOutput * frame.toCanvas, frame.rect, alpha};
  for (auto& c : o.Components())
    if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && Live(*g)) g->Draw(renderer, args);
  bool clip = HasLive<Mask>(o);
  // Pushed after the object's own graphics, so a mask clips its children and not itself. Nothing
  // between here and PopClip may return early, or the clip would stay on for later elements.
  if (clip) renderer.PushClip(args.toOutput.Bounds(frame.rect));
  // A child with a live canvas is left to that canvas's own walk; entering it here too would draw
  // it twice.
  for (auto* child : o.Children())
    if (!HasLive<Canvas>(*child)) DrawTree(*child, frame, alpha, renderer, canvasToOutput, false);
  if (clip) renderer.PopClip();
}

/// Appends the raycast targets containing `point` (canvas units) in draw order.
void RaycastTree(const GameObject& o, const RectFrame& parentFrame, Vec2 point, std::vector<Graphic*>& hits,
                 bool isCanvas) {
  if (!o.ActiveSelf() || o.IsDestroyed()) return;
  RectFrame frame = FrameOf(o, parentFrame, isCanvas);
  for (auto& c : o.Components())
    if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && Live(*group) && !group->BlocksRaycasts())
      return;
  // A frame that cannot be inverted holds no point, so its graphics are not hit; without a mask
  // its children are still tried.
  auto inverse = frame.toCanvas.Inverse();
  bool inside = inverse && frame.rect.Contains(inverse->Apply(point));
  if (inside)
    for (auto& c : o.Components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && Live(*g) && g->RaycastTarget()) hits.push_back(g);
  // Children may reach outside their parent's rect, so a miss ends the walk only where a mask
  // would hide them.
  if (!inside && HasLive<Mask>(o)) return;
  for (auto* child : o.Children())
    if (!HasLive<Canvas>(*child)) RaycastTree(*child, frame, point, hits, false);
}

/// The first active and enabled component taking H, from `from` up to its canvas.
template <class H>
Component* FindHandler(GameObject* from) {
  // The nearest handler wins. The canvas's own object is still searched before the climb stops, so
  // a handler there serves the whole canvas.
  for (GameObject* o = from; o; o = o->Parent()) {
    for (auto& c : o->Components())
      if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return c.get();
    if (HasLive<Canvas>(*o)) break;
  }
  return nullptr;
}

// Casting a null pointer gives null, so one test covers both an empty reference and a component
// without H.
template <class H>
H* As(const Ref<Component>& ref) {
  return dynamic_cast<H*>(ref.Get());
}

}  // namespace

UiService::UiService(App& app) : mApp(app) {
  mLayer = app.Get<RenderService>().AddLayer(kLayerOrder, [this](Renderer& r) { Draw(r); });
  mHook = app.AddHook(App::Phase::Input, 0, [this] { HandleInput(); });
}

UiService::~UiService() {
  // Both callbacks captured `this`, so they must be gone before the object is. The render service
  // may have been taken down earlier, hence the Has test.
  mApp.RemoveHook(mHook);
  if (mApp.Has<RenderService>()) mApp.Get<RenderService>().RemoveLayer(mLayer);
}

void UiService::Register(Canvas& canvas) {
  if (std::find(mCanvases.begin(), mCanvases.end(), &canvas) == mCanvases.end()) mCanvases.push_back(&canvas);
}

void UiService::Unregister(Canvas& canvas) { std::erase(mCanvases, &canvas); }

std::vector<Canvas*> UiService::SortedCanvases() const {
  std::vector<Canvas*> sorted = mCanvases;
  // Stable, so canvases of equal SortOrder keep the order they were enabled in and the later one
  // lies on top.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
  return sorted;
}

void UiService::Draw(Renderer& renderer) {
  Affine2 canvasToOutput = CanvasFit::For(renderer.OutputSize()).ToSurfaceMap();
  for (Canvas* canvas : SortedCanvases()) DrawTree(canvas->Object(), {}, 1, renderer, canvasToOutput, true);
}

std::vector<Graphic*> UiService::RaycastAll(Vec2 screen) {
  std::vector<Graphic*> all, hits;
  std::vector<Canvas*> canvases = SortedCanvases();
  // Last drawn comes first, both among canvases and within each. If the lower canvas hits a1, a2
  // and the upper b1, the result is b1, a2, a1.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    hits.clear();
    RaycastTree((*it)->Object(), {}, (*it)->ScreenToCanvas(screen), hits, true);
    all.insert(all.end(), hits.rbegin(), hits.rend());
  }
  return all;
}

int UiService::CountUiElementsUnder(Vec2 screen) { return static_cast<int>(RaycastAll(screen).size()); }

bool UiService::IsPointerOverUi() { return CountUiElementsUnder(mApp.GetInput().PointerPosition()) > 0; }

void UiService::SetFocus(Component* handler) {
  if (handler && !dynamic_cast<KeyboardHandler*>(handler)) {
    LogError("UI focus goes only to components that take the keyboard");
    return;
  }
  if (handler == mFocus.Get()) return;
  Ref<Component> old = mFocus;
  // Replaced before the old handler is told, so HandleFocusLost already sees the new focus and may
  // set another.
  mFocus = MakeRef(handler);
  if (auto* k = As<KeyboardHandler>(old)) k->HandleFocusLost();
}

void UiService::HandleInput() {
  for (const InputEvent& e : mApp.GetInput().Events()) {
    switch (e.type) {
      case InputEvent::Type::PointerDown: PointerDown(e.position); break;
      case InputEvent::Type::PointerMove: PointerMove(e.position); break;
      case InputEvent::Type::PointerUp: PointerUp(e.position); break;
      case InputEvent::Type::Wheel: Wheel(e.position, e.wheel); break;
      case InputEvent::Type::KeyDown:
      case InputEvent::Type::TextInput: {
        Component* focus = mFocus.Get();
        // A disabled or inactive component keeps the focus but gets no keys until it is active
        // again.
        if (!focus || !focus->IsActiveAndEnabled()) break;
        // Not tested for null: SetFocus lets in nothing but KeyboardHandlers.
        auto* k = dynamic_cast<KeyboardHandler*>(focus);
        if (e.type == InputEvent::Type::KeyDown)
          k->HandleKeyDown(e.key);
        else
          k->HandleTextInput(e.text);
        break;
      }
      default: break;
    }
  }
}

void UiService::PointerDown(Vec2 screen) {
  if (mPress.active) CancelPress();  // the release of the last press never came
  std::vector<Graphic*> hits = RaycastAll(screen);
  GameObject* top = hits.empty() ? nullptr : &hits.front()->Object();
  Component* click = top ? FindHandler<ClickHandler>(top) : nullptr;
  // Pressing anywhere but on the focused component takes the focus away, even where no UI is hit,
  // so this comes before the return below.
  if (mFocus.Get() && mFocus.Get() != click) SetFocus(nullptr);
  if (!top) return;
  mPress = {};
  mPress.active = true;
  mPress.at = mPress.last = screen;
  mPress.click = MakeRef(click);
  mPress.drag = MakeRef(FindHandler<DragHandler>(top));
  if (auto* h = As<ClickHandler>(mPress.click)) h->HandlePointerDown();
}

bool UiService::BeyondDragThreshold(Vec2 screen) const {
  // The threshold is in canvas units and the distance in pixels: at scale 2 the pointer may move
  // 20 pixels.
  float threshold = kDragThreshold * CanvasFit::For(mApp.ScreenSize()).scale;
  return (screen - mPress.at).Length() > threshold;
}

void UiService::BeginDrag() {
  mPress.dragging = true;
  // The click handler is released and then forgotten, so the coming release cannot click it. This
  // holds even when no drag handler was found.
  if (auto* h = As<ClickHandler>(mPress.click)) h->HandlePointerUp();
  mPress.click = {};
  if (auto* h = As<DragHandler>(mPress.drag)) h->HandleBeginDrag(mPress.at);
}

void UiService::PointerMove(Vec2 screen) {
  if (!mPress.active) return;
  mPress.last = screen;
  if (!mPress.dragging) {
    if (!BeyondDragThreshold(screen)) return;
    BeginDrag();
  }
  // The move that crosses the threshold sends HandleBeginDrag with the press position and then
  // this, so no distance is lost.
  if (auto* h = As<DragHandler>(mPress.drag)) h->HandleDrag(screen);
}

void UiService::PointerUp(Vec2 screen) {
  if (!mPress.active) return;
  // The pointer can jump without a move event in between; a far release then begins and ends a
  // drag instead of clicking.
  if (!mPress.dragging && BeyondDragThreshold(screen)) BeginDrag();
  // The state is cleared before any handler runs, so a handler sees the press as over.
  Press press = mPress;
  mPress = {};
  if (press.dragging) {
    if (auto* h = As<DragHandler>(press.drag)) h->HandleEndDrag(screen);
    return;
  }
  auto* h = As<ClickHandler>(press.click);
  if (!h) return;
  h->HandlePointerUp();
  // Cast after HandlePointerUp, so it sees what that changed. The graphic under the pointer may
  // differ from the pressed one as long as both lead to the same handler.
  std::vector<Graphic*> hits = RaycastAll(screen);
  if (!hits.empty() && FindHandler<ClickHandler>(&hits.front()->Object()) == press.click.Get()) h->HandleClick();
}

void UiService::CancelPress() {
  Press press = mPress;
  mPress = {};
  // BeginDrag empties `click`, so a cancelled press gets either HandleEndDrag or HandlePointerUp,
  // not both.
  if (auto* h = As<DragHandler>(press.drag); h && press.dragging) h->HandleEndDrag(press.last);
  if (auto* h = As<ClickHandler>(press.click)) h->HandlePointerUp();
}

void UiService::Wheel(Vec2 screen, float lines) {
  std::vector<Graphic*> hits = RaycastAll(screen);
  if (hits.empty()) return;
  // Only the topmost hit and its parents are asked; a scroll area merely lying beneath it stays
  // still.
  if (auto* h = dynamic_cast<ScrollHandler*>(FindHandler<ScrollHandler>(&hits.front()->Object())))
    h->HandleScroll(lines);
}

}  // namespace engine
