#pragma once
// The main mode's panels on a headless App that has logged in to a scripted
// server: a state machine from the login, the panels built, taps by name.
#include <string>

#include "client/economy/state_machine.h"
#include "client/framework/panel_mgr.h"
#include "client/ui/main_panels.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/net/net_fixture.h"

namespace uitest {

class PanelsTest : public nettest::NetTest {
 protected:
  /// Logs in with `data` (users_fruit etc. changed by the test) and builds the panels.
  void Enter(Json data = nettest::LoginData()) {
    Server().SetLoginData(data);
    panels = &MainPanels::Get(app);
    MainPanels::OpenMain(app);
    Settle();
  }
  economy::StateMachine& Machine() { return *Server().get_stateMachine(); }
  MainPanel& Main() { return *panels->main; }

  /// Lets pop-ins end and the tap debounce pass.
  void Settle() { app.Advance(0.7); }
  /// A tap at the middle of `object`, then Settle.
  void Tap(engine::GameObject& object) {
    engine::Rect r = engine::RectTransform::Of(object).CanvasRect();
    engine::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    app.GetInput().InjectTap(engine::CanvasFit::For(app.ScreenSize()).ToSurface(centre));
    app.AdvanceFrames(1);
    Settle();
  }
  void Open(PanelBase& panel) {
    PanelMgr::OpenPanel(panel);
    Settle();
  }
  /// The text the tips toast shows, or "" while it is hidden.
  std::string Toast() const;
  static std::string TextOf(const engine::Text* text) { return text ? text->GetText() : "(none)"; }

  MainPanels* panels = nullptr;
};

/// Login data whose fruit counts are `fruits` (25 numbers, comma-separated).
Json LoginWithFruits(const std::string& fruits);

}  // namespace uitest
