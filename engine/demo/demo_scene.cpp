/*
 * Sets up a peg board with falling balls, a hit counter and a button, all built in code. The
 * registered builder makes a single object, whose DemoBoard creates the rest in Awake and drops
 * the first balls from Start. Taps and the button also end in DropBall. Each ball reports its peg
 * hits to the board through a callback and destroys itself when it touches the floor sensor.
 */
#include "engine/demo/demo_scene.h"

#include <algorithm>
#include <string>

#include "engine/app/app.h"
#include "engine/audio/audio_service.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_service.h"
#include "engine/render/shape_renderer.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_service.h"

namespace engine {

namespace {

// Board geometry in world units; the camera frames it from z = -9.
constexpr int kRowPegs[] = {6, 7, 8, 7, 8, 5, 8};
// Row r lies at 2.6 - 0.85 * r, so the seventh row is at -2.5, between the drop height and the
// floor.
constexpr float kTopRowY = 2.6f, kRowGap = 0.85f, kHalfWidth = 2.2f;
constexpr float kPegRadius = 0.13f, kBallRadius = 0.1f;  // an 8-peg row leaves 0.29 between pegs
constexpr float kDropY = 3.6f, kFloorY = -4.2f;

// One colour per row, indexed like kRowPegs.
const Color kPegColours[] = {Color::Hex(0xF25F5C), Color::Hex(0xFFE066), Color::Hex(0x70C1B3),
                             Color::Hex(0x9B5DE5), Color::Hex(0x00BBF9), Color::Hex(0xF15BB5),
                             Color::Hex(0x7BD389)};

/// A falling ball: clicks on pegs, and leaves the board through the floor.
class DemoBall : public Component {
 public:
  explicit DemoBall(std::function<void()> onPegHit) : mOnPegHit(std::move(onPegHit)) {}

  void OnCollisionEnter(const Collision& collision) override {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Peg")) return;
    GetApp().Get<AudioService>().PlayOneShot("ball_hit", 0.5f);
    // A short pulse of the peg's picture; the collider keeps its size.
    if (GameObject* picture = collision.gameObject->FindChild("Picture")) {
      auto& tweens = GetApp().Get<TweenManager>();
      // Ends a pulse still running on this picture, so quick hits do not leave two tweens scaling
      // it at once.
      tweens.Kill(picture, true);
      tweens.Scale(*picture, 1.3f, 0.08).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
    }
    if (mOnPegHit) mOnPegHit();
  }
  void OnTriggerEnter(Collider& other) override {
    // Destroy only marks the ball; it is freed at the end of the frame, so calling it from the
    // ball's own callback does not delete the object under it.
    if (other.Object().CompareTag("Floor")) GetApp().Destroy(Object());
  }

 private:
  std::function<void()> mOnPegHit;
};

/// Builds the board and the UI, drops balls where the player taps, and
/// counts the peg hits.
class DemoBoard : public Component {
 public:
  void Awake() override {
    App& app = GetApp();
    auto& camera = app.Get<RenderService>().MainCamera();
    // Position and target share x and y, so the camera looks straight along z at the board's
    // plane.
    camera.position = {0, 0.2f, -9};
    camera.target = {0, 0.2f, 0};
    camera.clearColor = Color::Hex(0x1B1F3A);
    BuildPegs();
    BuildWalls();
    BuildUi();
  }

  void Start() override { StartRoutine(OpeningDrops(8)); }

  void Update() override {
    Input& input = GetApp().GetInput();
    // A press over the UI is left to the UI; otherwise a tap on the button would also drop a ball
    // behind it.
    if (!input.PointerPressedThisFrame() || GetApp().Get<UiService>().IsPointerOverUi()) return;
    auto& render = GetApp().Get<RenderService>();
    // Pointer positions are window pixels; the camera maps output pixels.
    Vec2 window = GetApp().ScreenSize(), output = render.Backend().OutputSize();
    Vec2 p = input.PointerPosition();
    // With a 720 pixel wide window and a 1440 pixel wide output, x = 360 becomes 720. The check
    // keeps a zero-sized window from causing a division by zero.
    if (window.x > 0 && window.y > 0) p = {p.x * output.x / window.x, p.y * output.y / window.y};
    // Only x is taken from the tap; the height is fixed by kDropY.
    DropBall(render.ScreenToWorld(p).x);
  }

  void DropBall(float x) {
    // Keeps the whole ball within the half width: the limits are -2.1 and 2.1, so a tap at x = 3
    // drops at 2.1.
    x = std::clamp(x, -kHalfWidth + kBallRadius, kHalfWidth - kBallRadius);
    GameObject& ball = GetApp().CreateObject("Ball");
    ball.SetTag("Ball");
    ball.SetLocalPosition({x, kDropY, 0});
    auto& shape = ball.AddComponent<ShapeRenderer>();
    shape.SetKind(ShapeKind::Ellipse);
    shape.SetSize({kBallRadius * 2, kBallRadius * 2});
    shape.SetColor(Color::Hex(0xE8ECF4));
    shape.SetSortingOrder(2);
    auto& body = ball.AddComponent<Rigidbody>();
    body.isBullet = true;
    body.drag = 0.2f;
    auto& collider = ball.AddComponent<CircleCollider>();
    collider.radius = kBallRadius;
    collider.material.bounciness = 0.45f;
    collider.material.friction = 0.1f;
    // The callback holds a plain pointer to this board, so the board must outlive any ball that
    // can still hit a peg.
    ball.AddComponent<DemoBall>([this] { CountHit(); });
  }

 private:
  // Spreads the drops over time: with a count of 8 the last ball falls after seven waits, about
  // 2.45 seconds in. Runs are independent, so pressing the button during one interleaves their
  // balls.
  Routine OpeningDrops(int count) {
    for (int i = 0; i < count; ++i) {
      DropBall(GetApp().Rng().Range(-kHalfWidth, kHalfWidth));
      co_await WaitSeconds(0.35);
    }
  }

  void CountHit() {
    ++mHits;
    if (mCounter) mCounter->SetText("Hits: " + std::to_string(mHits));
  }

  void BuildPegs() {
    App& app = GetApp();
    // The row count must match the number of entries in both kRowPegs and kPegColours.
    for (int row = 0; row < 7; ++row) {
      int n = kRowPegs[row];
      // Divides the 4.4 wide board into n equal cells with a peg in the middle of each. Eight pegs
      // are 0.55 apart and run from -1.925 to 1.925; rows with different counts are therefore
      // staggered.
      float gap = 2 * kHalfWidth / static_cast<float>(n);
      for (int i = 0; i < n; ++i) {
        GameObject& peg = app.CreateObject("Peg" + std::to_string(row) + std::to_string(i));
        peg.SetTag("Peg");
        peg.SetLocalPosition({-kHalfWidth + gap * (static_cast<float>(i) + 0.5f), kTopRowY - kRowGap * row, 0});
        // The picture is a child so that it can be scaled without touching the collider on the peg
        // itself. DemoBall looks it up by this name.
        auto& shape = peg.CreateChild("Picture").AddComponent<ShapeRenderer>();
        shape.SetKind(ShapeKind::Ellipse);
        shape.SetSize({kPegRadius * 2, kPegRadius * 2});
        shape.SetColor(kPegColours[row]);
        shape.SetSortingOrder(1);
        auto& collider = peg.AddComponent<CircleCollider>();
        collider.radius = kPegRadius;
        collider.material.bounciness = 0.3f;
      }
    }
  }

  void BuildWalls() {
    App& app = GetApp();
    for (float side : {-1.0f, 1.0f}) {
      GameObject& wall = app.CreateObject("Wall");
      // The inner face is at 2.35 and the outermost peg of an 8-peg row ends at 2.055, which
      // leaves 0.295 for a ball 0.2 wide.
      wall.SetLocalPosition({side * (kHalfWidth + 0.25f), 0, 0});  // a ball fits past the outer pegs
      auto& shape = wall.AddComponent<ShapeRenderer>();
      shape.SetKind(ShapeKind::RoundedBox);
      // Centred on y = 0, the wall runs from -4.2 to 4.2, so it starts above the drop height and
      // reaches the floor's centre.
      shape.SetSize({0.2f, 8.4f});
      shape.SetCornerRadius(0.08f);
      shape.SetColor(Color::Hex(0x3A4170));
      wall.AddComponent<BoxCollider>().size = {0.2f, 8.4f, 1};
    }
    GameObject& floor = app.CreateObject("Floor");
    floor.SetTag("Floor");
    floor.SetLocalPosition({0, kFloorY, 0});
    auto& sensor = floor.AddComponent<BoxCollider>();
    // 5.4 wide, so it extends past the outer faces of both walls at 2.55 and spans the whole gap
    // between them.
    sensor.size = {2 * kHalfWidth + 1, 0.6f, 1};
    // As a trigger it does not stop the ball but raises OnTriggerEnter, where the ball removes
    // itself.
    sensor.isTrigger = true;
  }

  void BuildUi() {
    App& app = GetApp();
    GameObject& canvasObject = app.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();

    GameObject& title = canvasObject.CreateChild("Title");
    auto& titleRect = RectTransform::Of(title);
    // Both anchors sit at the top centre, so the negative y offset below moves the title down from
    // the top edge.
    titleRect.SetAnchors({0.5f, 1}, {0.5f, 1});
    titleRect.SetSizeDelta({600, 90});
    titleRect.SetAnchoredPosition({0, -80});
    auto& titleText = title.AddComponent<Text>();
    titleText.SetText("pegfall");
    titleText.SetFontSize(64);
    titleText.SetColor(Color::Hex(0xFFE066));
    // Keeps the title from counting as UI under the pointer, so a tap on it can still drop a ball.
    titleText.SetRaycastTarget(false);
    app.Get<TweenManager>().Scale(title, 1.08f, 0.9).SetEase(Ease::InOutSine).SetLoops(kInfiniteLoops, LoopType::Yoyo);

    GameObject& counter = canvasObject.CreateChild("Counter");
    auto& counterRect = RectTransform::Of(counter);
    counterRect.SetAnchors({0.5f, 1}, {0.5f, 1});
    counterRect.SetSizeDelta({400, 50});
    counterRect.SetAnchoredPosition({0, -150});
    // Kept for CountHit, which rewrites the text on each hit.
    mCounter = &counter.AddComponent<Text>();
    mCounter->SetText("Hits: 0");
    mCounter->SetFontSize(34);
    mCounter->SetRaycastTarget(false);

    GameObject& button = canvasObject.CreateChild("DropButton");
    auto& buttonRect = RectTransform::Of(button);
    // Anchored to the bottom centre, so here a positive y offset moves up into the screen.
    buttonRect.SetAnchors({0.5f, 0}, {0.5f, 0});
    buttonRect.SetSizeDelta({360, 100});
    buttonRect.SetAnchoredPosition({0, 110});
    auto& background = button.AddComponent<Image>();
    background.SetColor(Color::Hex(0x00BBF9));
    background.SetCornerRadius(28);
    button.AddComponent<Button>().OnClick().AddListener([this] {
      GetApp().Get<AudioService>().PlayOneShot("click");
      // The routine is started on the board, not on the button, and each click adds a run of its
      // own.
      StartRoutine(OpeningDrops(5));
    });
    GameObject& label = button.CreateChild("Label");
    RectTransform::Of(label).FillParent();
    auto& labelText = label.AddComponent<Text>();
    labelText.SetText("Drop 5 balls");
    labelText.SetFontSize(38);
    labelText.SetColor(Color::Hex(0x102040));
    // Leaves the press to the button behind the label.
    labelText.SetRaycastTarget(false);
  }

  Text* mCounter = nullptr;
  int mHits = 0;
};

}  // namespace

void RegisterDemoScene(App& app) {
  // The Scene argument is not needed: CreateObject puts new root objects into the scene being
  // built.
  app.Scenes().Register(kDemoSceneName, [](App& a, Scene&) { a.CreateObject("DemoBoard").AddComponent<DemoBoard>(); });
}

}  // namespace engine
