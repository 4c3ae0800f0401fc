/*
 * Opens and hides panels through PanelMgr and checks the states, hook calls and animation values
 * that follow. PanelScene builds an inactive panel inside its own UI app; a test acts on it, moves
 * the app's clock by hand and reads the results back. RecordingPanel keeps its hook calls in
 * order, and the tests compare the whole list, so a repeated or missing hook fails as well as a
 * wrong one. The last test uses real scene loads to show that the system panel outlives the scene
 * that made it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/framework/eff_tips_anim.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/system_panel.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "tests/framework/ui_app.h"

using ::testing::ElementsAre;

namespace {

// Leaving out a default case lets compilers warn when a new state has no name here; the "?" covers
// values outside the enum.
const char* Name(PanelState s) {
  switch (s) {
    case PanelState::None: return "None";
    case PanelState::Awake: return "Awake";
    case PanelState::EaseIn: return "EaseIn";
    case PanelState::Show: return "Show";
    case PanelState::EaseOut: return "EaseOut";
    case PanelState::Hide: return "Hide";
  }
  return "?";
}

/// Notes each hook with the state the panel is in when it runs.
class RecordingPanel : public PanelBase {
 public:
  std::vector<std::string> calls;

 protected:
  void OnInit() override {
    // Noted before the base hook runs, so the text shows the state on entry even if the base
    // changes it.
    calls.push_back(std::string("init@") + Name(state));
    PanelBase::OnInit();
  }
  // The part after '#' is the id given to OpenPanel, or 0 when the caller gives none:
  // OpenPanel(panel, 7) yields "show@EaseIn#7".
  void OnShow() override { calls.push_back(std::string("show@") + Name(state) + "#" + std::to_string(GetId())); }
  void OnHide() override { calls.push_back(std::string("hide@") + Name(state)); }
};

/// A panel as scenes build it: a dimming backdrop, and (when animated) the
/// card "MainUI" with the pop animation. Created hidden.
struct PanelScene {
  explicit PanelScene(bool animated = true) {
    engine::GameObject& object = ui.Element(ui.canvasObject, "TestPanel", {360, 640}, {720, 1280});
    backdrop = object.GetComponent<engine::Image>();
    // Starts fully clear, so the 0.5 alpha that the pop-in test reads right after opening must
    // come from opening the panel.
    backdrop->SetColor({0, 0, 0, 0});
    if (animated) {
      mainUi = &ui.Element(object, PanelBase::kAnimatedPartName, {360, 640}, {500, 400});
      mainUi->AddComponent<EffTipsAnim>();
    }
    // Deactivated before the panel component is added, so the panel is still in state None when a
    // test first opens it.
    object.SetActive(false);
    panel = &object.AddComponent<RecordingPanel>();
  }

  // Needs an animated scene: mainUi stays null when the constructor gets false. The same holds for
  // Alpha().
  float Scale() const { return mainUi->LocalScale().x; }
  float Alpha() const { return mainUi->GetComponent<engine::CanvasGroup>()->Alpha(); }
  bool Active() const { return panel->Object().ActiveSelf(); }

  UiApp ui;
  engine::Image* backdrop = nullptr;
  engine::GameObject* mainUi = nullptr;
  RecordingPanel* panel = nullptr;
};

TEST(PanelMgr, AnimatedPanelGoesThroughEveryStateOnceOpenedHiddenAndOpenedAgain) {
  PanelScene s;
  EXPECT_EQ(s.panel->state, PanelState::None);

  PanelMgr::OpenPanel(*s.panel);  // before the panel's first frame
  EXPECT_TRUE(PanelMgr::IsShow(*s.panel));
  EXPECT_TRUE(s.Active());
  EXPECT_EQ(s.panel->state, PanelState::EaseIn);
  s.ui.app.Advance(0.15);
  EXPECT_EQ(s.panel->state, PanelState::EaseIn);
  s.ui.app.Advance(0.1);
  // Show arrives when the 0.2 s fade is over, although the scale steps run on until 0.6 s.
  EXPECT_EQ(s.panel->state, PanelState::Show);

  PanelMgr::HidePanel(*s.panel);
  EXPECT_FALSE(PanelMgr::IsShow(*s.panel));
  EXPECT_EQ(s.panel->state, PanelState::EaseOut);
  // The pop-out takes 0.3 s, so at 0.25 s the object must still be active to be drawn; the next
  // 0.1 s passes the end.
  s.ui.app.Advance(0.25);
  EXPECT_EQ(s.panel->state, PanelState::EaseOut);
  EXPECT_TRUE(s.Active());
  s.ui.app.Advance(0.1);
  EXPECT_EQ(s.panel->state, PanelState::Hide);
  EXPECT_FALSE(s.Active());

  PanelMgr::OpenPanel(*s.panel, 7);
  EXPECT_EQ(s.panel->state, PanelState::EaseIn);
  s.ui.app.Advance(1);
  EXPECT_EQ(s.panel->state, PanelState::Show);
  // One init for two openings. The show hook runs as the pop-in starts, the hide hook after the
  // pop-out has ended.
  EXPECT_THAT(s.panel->calls, ElementsAre("init@Awake", "show@EaseIn#0", "hide@Hide", "show@EaseIn#7"));
}

// With no animated part there is no ease state to wait in: both calls finish before they return,
// so the clock is not moved, and the show hook already sees Show.
TEST(PanelMgr, PanelWithoutMainUiIsShownAndHiddenAtOnce) {
  PanelScene s(/*animated=*/false);
  PanelMgr::OpenPanel(*s.panel);
  EXPECT_EQ(s.panel->state, PanelState::Show);
  EXPECT_TRUE(s.Active());
  PanelMgr::HidePanel(*s.panel);
  EXPECT_EQ(s.panel->state, PanelState::Hide);
  EXPECT_FALSE(s.Active());
  EXPECT_THAT(s.panel->calls, ElementsAre("init@Awake", "show@Show#0", "hide@Hide"));
}

TEST(PanelMgr, OpeningAShownPanelOrOneStillPoppingOutDoesNothing) {
  PanelScene s;
  PanelMgr::OpenPanel(*s.panel);
  s.ui.app.Advance(1);
  PanelMgr::OpenPanel(*s.panel);
  EXPECT_EQ(s.panel->state, PanelState::Show);

  PanelMgr::HidePanel(*s.panel);
  s.ui.app.Advance(0.1);
  // This request is dropped, not queued: the panel still ends in Hide, and id 3 does not appear
  // among the calls.
  PanelMgr::OpenPanel(*s.panel, 3);
  EXPECT_FALSE(PanelMgr::IsShow(*s.panel));
  EXPECT_EQ(s.panel->state, PanelState::EaseOut);
  s.ui.app.Advance(0.3);
  EXPECT_EQ(s.panel->state, PanelState::Hide);
  EXPECT_FALSE(s.Active());
  EXPECT_THAT(s.panel->calls, ElementsAre("init@Awake", "show@EaseIn#0", "hide@Hide"));
}

TEST(PanelMgr, HidingDuringThePopInStopsItSoThePanelEndsHidden) {
  PanelScene s;
  PanelMgr::OpenPanel(*s.panel);
  s.ui.app.Advance(0.1);
  PanelMgr::HidePanel(*s.panel);
  s.ui.app.Advance(0.2);  // past the end of the pop-in's fade
  EXPECT_EQ(s.panel->state, PanelState::EaseOut);
  s.ui.app.Advance(0.5);  // past the end of the pop-in's scale steps
  EXPECT_EQ(s.panel->state, PanelState::Hide);
  EXPECT_FALSE(s.Active());
  // These are the end values of the pop-out. A scale step left over from the pop-in would have
  // pulled the card back towards 1.
  EXPECT_NEAR(s.Scale(), 0.4f, 1e-4);
  EXPECT_NEAR(s.Alpha(), 0, 1e-4);
}

TEST(PanelBase, APanelActiveInItsSceneStartsAwakeAndInitialisesOnce) {
  PanelScene s;
  s.panel->Object().SetActive(true);
  s.ui.app.AdvanceFrames(1);
  EXPECT_EQ(s.panel->state, PanelState::Awake);
  PanelMgr::OpenPanel(*s.panel);
  s.ui.app.Advance(1);
  // The init ran when the scene object became active, so opening the panel later adds the show
  // hook alone.
  EXPECT_THAT(s.panel->calls, ElementsAre("init@Awake", "show@EaseIn#0"));
}

// Times are seconds since the call; values follow the default OutQuad ease.
struct AnimPoint {
  double at;
  float scale, alpha, backdrop;
};

// The card goes 0.4 to 1.15, to 0.97, to 1, in 0.2 s each. OutQuad covers three quarters of the
// way by half time, so at 0.1 s the scale is 0.4 + 0.75 * 0.75 = 0.9625 and the alpha 0.2 + 0.8 *
// 0.75 = 0.8.
TEST(EffTipsAnim, PopInScalesInThreeStepsAndFadesInTheFirst) {
  PanelScene s;
  PanelMgr::OpenPanel(*s.panel);
  const AnimPoint points[] = {
      {0.0, 0.4f, 0.2f, 0.5f},   {0.1, 0.9625f, 0.8f, 0.5f}, {0.2, 1.15f, 1, 0.5f},
      {0.3, 1.015f, 1, 0.5f},    {0.4, 0.97f, 1, 0.5f},      {0.5, 0.9925f, 1, 0.5f},
      {0.6, 1.0f, 1, 0.5f},      {1.0, 1.0f, 1, 0.5f},
  };
  double now = 0;
  for (const AnimPoint& p : points) {
    // Points hold absolute times, so the clock moves by the difference; the first point moves it
    // by nothing and reads the values set by the call itself.
    s.ui.app.Advance(p.at - now);
    now = p.at;
    SCOPED_TRACE(p.at);
    EXPECT_NEAR(s.Scale(), p.scale, 1e-3);
    EXPECT_NEAR(s.Alpha(), p.alpha, 1e-3);
    EXPECT_NEAR(s.backdrop->Alpha(), p.backdrop, 1e-3);
  }
}

TEST(EffTipsAnim, PopOutGrowsThenShrinksAndFadesAfterATenthOfASecond) {
  PanelScene s;
  PanelMgr::OpenPanel(*s.panel);
  // Waits past the last pop-in step at 0.6 s, so the pop-out starts from scale 1.
  s.ui.app.Advance(1);
  PanelMgr::HidePanel(*s.panel);
  const AnimPoint points[] = {
      {0.0, 1.0f, 1, 0.5f},  {0.05, 1.1125f, 1, 0.5f}, {0.1, 1.15f, 1, 0.5f},
      {0.2, 0.5875f, 0.25f, 0.125f}, {0.3, 0.4f, 0, 0},
  };
  double now = 0;
  for (const AnimPoint& p : points) {
    s.ui.app.Advance(p.at - now);
    now = p.at;
    SCOPED_TRACE(p.at);
    EXPECT_NEAR(s.Scale(), p.scale, 1e-3);
    EXPECT_NEAR(s.Alpha(), p.alpha, 1e-3);
    EXPECT_NEAR(s.backdrop->Alpha(), p.backdrop, 1e-3);
  }
  EXPECT_EQ(s.panel->state, PanelState::Hide);
}

// The launch scene holds the system panels; the game scene replaces it.
void RegisterScenes(engine::App& app, SystemPanel** holder, PanelBase** loading) {
  // The lambda copies the two outer pointers and writes through them when the scene loads, so the
  // caller's variables must still exist then.
  app.Scenes().Register("Launch", [=](engine::App& a, engine::Scene&) {
    engine::GameObject& root = a.CreateObject("SystemCanvas");
    root.AddComponent<engine::Canvas>();
    engine::GameObject& panelObject = root.CreateChild("LoadingPanel");
    panelObject.SetActive(false);
    *loading = &panelObject.AddComponent<PanelBase>();
    *holder = &root.AddComponent<SystemPanel>();
    (*holder)->loadingPanel = *loading;
    // A plain object with nothing to keep it: its absence later proves that the launch scene was
    // really unloaded.
    a.CreateObject("LaunchDriver");
  });
  app.Scenes().Register("PegfallFight", [](engine::App& a, engine::Scene&) { a.CreateObject("GamePanel"); });
}

TEST(SystemPanel, SurvivesASingleSceneLoadAndServesTheLoadingPanel) {
  pegtest::TempFolder dir;
  engine::App app(dir.AppOptions());
  GameTools::ShowLoading(app);  // no holder yet: nothing to show
  EXPECT_EQ(SystemPanel::Instance(app), nullptr);

  SystemPanel* holder = nullptr;
  PanelBase* loading = nullptr;
  RegisterScenes(app, &holder, &loading);
  app.Scenes().LoadSceneAsync("Launch", engine::LoadSceneMode::Single);
  // The load is asynchronous; these frames let it finish before the result is read.
  app.AdvanceFrames(2);
  ASSERT_EQ(SystemPanel::Instance(app), holder);

  app.Scenes().LoadSceneAsync("PegfallFight", engine::LoadSceneMode::Single);
  app.AdvanceFrames(2);
  EXPECT_EQ(app.Scenes().Find("LaunchDriver"), nullptr);
  ASSERT_EQ(SystemPanel::Instance(app), holder);
  EXPECT_EQ(holder->Object().GetScene(), &app.Scenes().PersistentScene());

  // The loading panel has no animated part, so showing and hiding take effect within the call and
  // need no frames.
  GameTools::ShowLoading(app);
  EXPECT_TRUE(PanelMgr::IsShow(*loading));
  EXPECT_TRUE(loading->Object().ActiveSelf());
  GameTools::HideLoading(app);
  EXPECT_FALSE(PanelMgr::IsShow(*loading));
  EXPECT_FALSE(loading->Object().ActiveSelf());
}

}  // namespace
