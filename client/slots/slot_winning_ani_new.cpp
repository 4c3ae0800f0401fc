/*
 * Runs up to three picture flights, one per row, each through the phases grow, wait, fly and done.
 * Start fixes the common starting point, so it has to run before the first Winning_ani, which
 * resets a row's flight and shows its picture. FixedUpdate then advances the flights, and Place
 * writes their position and scale to the objects.
 */
#include "client/slots/slot_winning_ani_new.h"

#include <cmath>

#include "engine/app/app.h"
#include "engine/render/render_service.h"
#include "engine/scene/game_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

void Slot_WinningAni_new::Start() {
  if (startAnchor) {
    auto& render = GetApp().Get<engine::RenderService>();
    const engine::Vec3 screen = render.WorldToScreen(startAnchor->Position());
    const engine::Vec2 canvas = engine::CanvasFit::For(render.Backend().OutputSize()).ToCanvas({screen.x, screen.y});
    // Subtracting half the reference size turns the canvas point into one relative to the centre,
    // as the targets are.
    Start_pos = canvas - engine::Canvas::kReferenceSize * 0.5f;
  }
  for (engine::GameObject* image : winning_Images)
    if (image) image->SetActive(false);
}

void Slot_WinningAni_new::Winning_ani(Result_State result, int row, SlotSymbol picture, int offset) {
  engine::Vec2 target;
  switch (result) {
    case Result_State::NormalFruit:
    case Result_State::RareFruit:
      target = Fruit_Final_Pos;
      break;
    case Result_State::Balls_x5:
      target = Ball_Final_Pos;
      break;
    case Result_State::Dollars_2:
      target = Money_Final_Pos;
      break;
    default:
      return;
  }
  // Rows count from 1; the caller must pass 1 to 3.
  const std::size_t i = static_cast<std::size_t>(row - 1);
  engine::GameObject* image = winning_Images[i];
  if (!image) return;
  Flight& flight = mFlights[i];
  // Clears scale and waiting time, so a win on a row still in flight starts over.
  flight = {};
  flight.phase = Phase::Grow;
  flight.at = Start_pos + engine::Vec2{static_cast<float>(offset), 0};
  flight.target = target;
  flight.direction = target - flight.at;
  if (auto* text = image->GetComponent<engine::Text>()) text->SetText(std::string(slot_codes::Picture(picture)));
  image->SetActive(true);
  // Placed at once, or the picture would show where its last flight left it until the next step.
  Place(static_cast<int>(i));
}

void Slot_WinningAni_new::Place(int i) {
  const Flight& flight = mFlights[static_cast<std::size_t>(i)];
  engine::GameObject& image = *winning_Images[static_cast<std::size_t>(i)];
  engine::RectTransform::Of(image).SetAnchoredPosition(flight.at);
  image.SetLocalScale({flight.scale, flight.scale, 1});
}

void Slot_WinningAni_new::FixedUpdate() {
  const float step = static_cast<float>(engine::Clock::kFixedStep);
  for (int i = 0; i < 3; ++i) {
    Flight& flight = mFlights[static_cast<std::size_t>(i)];
    switch (flight.phase) {
      case Phase::Done:
        continue;
      case Phase::Grow:
        flight.scale += kGrowPerSecond * step;
        if (flight.scale >= 1) {
          flight.scale = 1;
          flight.phase = Phase::Wait;
        }
        break;
      case Phase::Wait:
        flight.waited += step;
        if (flight.waited >= kWaitSeconds) flight.phase = Phase::Fly;
        break;
      case Phase::Fly: {
        const engine::Vec2 d = flight.target - flight.at;
        // The flight is over once the remaining distance changes sign: flying right, 3 units left
        // becomes -5 after a step of 8. Only a vertical flight is judged by y.
        const bool passed = flight.direction.x != 0 ? (d.x > 0) != (flight.direction.x > 0) && d.x != 0
                                                    : (d.y > 0) != (flight.direction.y > 0) && d.y != 0;
        const float length = std::hypot(flight.direction.x, flight.direction.y);
        // A zero length means start and target coincide; leaving here also avoids dividing by it
        // below.
        if (passed || length == 0) {
          flight.phase = Phase::Done;
          winning_Images[static_cast<std::size_t>(i)]->SetActive(false);
          continue;
        }
        flight.at = flight.at + flight.direction * (kFlySpeed * step / length);
        // Shrinks from full to half size on the way.
        if (flight.direction.x != 0) {
          // The share of the way left: 1 gives full size, 0.5 gives 0.75. A vertical flight keeps
          // its size.
          const float left = d.x / flight.direction.x;
          if (left > 0) flight.scale = 0.5f * left + 0.5f;
        }
        break;
      }
    }
    Place(i);
  }
}
