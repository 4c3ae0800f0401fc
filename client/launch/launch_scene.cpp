/*
 * Builds the launch screen's object tree in code and runs its percentage counter. Build creates
 * the canvas and its elements, then adds a LaunchScreen to the root and hands it pointers to the
 * parts that change later. The caller sets the callbacks and starts the counter on the returned
 * screen; both callbacks are tested when they are needed, so they may be filled after Build or
 * left empty.
 */
#include "client/launch/launch_scene.h"

#include <string>
#include <utility>

#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using engine::Color;
using engine::GameObject;

// Above the board's canvas, which loads behind it, and below the system panels.
constexpr int kSortOrder = 500;
// Used twice: for the backdrop and for the disc that makes the circle's middle look open.
constexpr Color kBackdrop = Color::Hex(0x1B1F3A);
constexpr float kCircleSize = 168;
constexpr float kRingWidth = 20;
/// The share of the ring the bright arc covers.
constexpr float kArcShare = 0.28f;

// Both anchors sit on the parent's middle, so `centre` is an offset from there and `size` is the
// full size, whatever the parent measures.
GameObject& Element(GameObject& parent, const char* name, engine::Vec2 centre, engine::Vec2 size) {
  GameObject& object = parent.CreateChild(name);
  auto& rect = engine::RectTransform::Of(object);
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(centre);
  return object;
}

engine::Image& Disc(GameObject& object, Color colour, float diameter) {
  auto& image = object.AddComponent<engine::Image>();
  image.SetColor(colour);
  // A radius of half the side turns the square image into a circle.
  image.SetCornerRadius(diameter / 2);
  image.SetRaycastTarget(false);
  return image;
}

engine::Text& Label(GameObject& object, std::string text, float size, Color colour) {
  auto& label = object.AddComponent<engine::Text>();
  label.SetText(std::move(text));
  label.SetFontSize(size);
  label.SetColor(colour);
  label.SetWrap(true);
  // Captions let taps through, so the offline button's text does not cover its button.
  label.SetRaycastTarget(false);
  return label;
}

}  // namespace

void LaunchScreen::StartProgress(std::function<int()> step) { StartRoutine(Progress(std::move(step))); }

// `step` is taken by value because the routine outlives the call that started it; a reference
// would dangle after the first wait.
engine::Routine LaunchScreen::Progress(std::function<int()> step) {
  for (;;) {
    // The number is taken before the wait, so it appears 0.04 seconds after it was computed.
    const int shown = step();
    auto wait = engine::WaitSeconds(kStepSeconds);
    co_await wait;
    if (processText) processText->SetText(std::to_string(shown) + "%");
  }
}

void LaunchScreen::OnDestroy() {
  if (onGone) onGone();
}

LaunchScreen& LaunchScene::Build(engine::App& app) {
  GameObject& root = app.CreateObject(LaunchScreen::kCanvasName);
  root.AddComponent<engine::Canvas>().SetSortOrder(kSortOrder);

  GameObject& backdrop = root.CreateChild("Backdrop");
  engine::RectTransform::Of(backdrop).FillParent();
  auto& back = backdrop.AddComponent<engine::Image>();
  back.SetColor(kBackdrop);
  // The launch screen takes the taps meant for the board loading behind it.
  back.SetRaycastTarget(true);

  Label(Element(root, "Title", {0, 300}, {640, 140}), "pegfall", 110, Color::Hex(0xFFE066))
      .SetFace(engine::FontFace::DejaVuSansBold);

  // The circle: a dim ring, a bright arc over part of it, and the backdrop
  // colour in the middle; the whole circle turns.
  GameObject& circle = Element(root, LaunchScreen::kCircleName, {0, -20}, {kCircleSize, kCircleSize});
  Disc(circle, Color::Hex(0x3A4170), kCircleSize);
  GameObject& arc = circle.CreateChild("Arc");
  engine::RectTransform::Of(arc).FillParent();
  engine::Image& arcImage = Disc(arc, Color::Hex(0xFFC83D), kCircleSize);
  arcImage.SetFillMethod(engine::Image::FillMethod::Radial360);
  arcImage.SetFillOrigin(engine::Image::FillOrigin::Top);
  // 0.28 of a full turn is about 101 degrees, starting at the top.
  arcImage.SetFillAmount(kArcShare);
  // 168 - 2 * 20 = 128, which leaves a band 20 wide. The hole is a child of the circle and turns
  // with it.
  const float inner = kCircleSize - 2 * kRingWidth;
  Disc(Element(circle, "Hole", {0, 0}, {inner, inner}), kBackdrop, inner);

  GameObject& process = Element(root, LaunchScreen::kProcessTextName, {0, -170}, {260, 70});
  engine::Text& processText = Label(process, "0%", 44, Color::White());
  processText.SetFace(engine::FontFace::DejaVuSansBold);

  GameObject& desc = Element(root, LaunchScreen::kDescTextName, {0, -520}, {640, 110});
  engine::Text& descText = Label(desc, "", 26, Color::Hex(0xAAB0D0));

  // The way into the single mode, which needs no server: for a player whose
  // connection does not come.
  GameObject& offline = Element(root, LaunchScreen::kOfflineButtonName, {0, -330}, {340, 88});
  auto& offlineBack = offline.AddComponent<engine::Image>();
  offlineBack.SetColor(Color::Hex(0x3A4170));
  offlineBack.SetCornerRadius(26);
  GameObject& offlineLabel = Element(offline, "Text", {0, 0}, {320, 80});
  engine::Text& offlineText = Label(offlineLabel, "", 32, Color::White());

  auto& screen = root.AddComponent<LaunchScreen>();
  screen.circleImage = &circle;
  screen.processText = &processText;
  screen.descText = &descText;
  screen.offlineText = &offlineText;
  // The listener keeps a Ref, which it checks on each click, and reads onPlayOffline only then, so
  // a callback set after Build is still found.
  auto self = engine::MakeRef(&screen);
  offline.AddComponent<engine::Button>().OnClick().AddListener([self] {
    if (LaunchScreen* s = self.Get(); s && s->onPlayOffline) s->onPlayOffline();
  });
  return screen;
}
