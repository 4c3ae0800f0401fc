/*
 * Turns a new pointer press outside the UI into one ball, dropped through BallController.
 */
#include "client/board/player_handle_panel.h"

#include "client/board/ball_controller.h"
#include "engine/app/app.h"
#include "engine/ui/ui_service.h"

void PlayerHandlePanel::Update() {
  engine::App& app = GetApp();
  if (!app.GetInput().PointerPressedThisFrame() || app.Get<engine::UiService>().IsPointerOverUi()) return;
  OnPlayAreaCilick();
}

void PlayerHandlePanel::OnPlayAreaCilick() {
  // An empty std::function throws when called, so it is tested first.
  if (slotButtonDown && slotButtonDown()) return;
  BallController::Get(GetApp()).CreateOneBall(GetApp().GetInput().PointerPosition());
}
