/*
 * Runs the show between a ball advert and its balls: a banner, a shower of pooled ball pictures,
 * then the credit. Two nested delays hosted by this component set the pace, and each picture flies
 * on its own tweens and goes back to the pool when it lands. The credit hangs on the timers, not
 * on the pictures arriving.
 */
#include "client/board/eff_canvas_panel.h"

#include <utility>

#include "client/board/board_context.h"
#include "client/board/effect_pool_manager.h"
#include "client/economy/state_machine.h"
#include "client/framework/game_tools.h"
#include "client/framework/random_tool.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

engine::GameObject& MakeBallImage(engine::App& app) {
  engine::GameObject& image = app.CreateObject("BallImg");
  auto& rect = engine::RectTransform::Of(image);
  rect.SetSizeDelta({48, 48});
  auto& text = image.AddComponent<engine::Text>();
  text.SetText("⚪");
  text.SetFontSize(40);
  text.SetRaycastTarget(false);
  return image;
}

}  // namespace

void EffCanvasPanel::ShowAddBallEffect(int ballCount, std::string networkId, std::string adSource) {
  if (moreBallImg) moreBallImg->SetActive(true);
  // The closure owns its copies of the strings, because it runs after the caller has returned.
  GameTools::DelayToInvoke(
      *this,
      [this, ballCount, networkId = std::move(networkId), adSource = std::move(adSource)] {
        if (moreBallImg) moreBallImg->SetActive(false);
        ThrowBallImages();
        GameTools::DelayToInvoke(
            *this,
            [this, ballCount, networkId, adSource] {
              // The machine is asked for only now, since a login during the delay may have
              // replaced it. With none, the credit is skipped.
              if (auto* sm = BoardContext::Get(GetApp()).Machine()) sm->RecoverBall(ballCount, networkId, adSource);
            },
            kCreditDelay);
      },
      kMoreBallSeconds);
}

void EffCanvasPanel::ThrowBallImages() {
  engine::App& app = GetApp();
  auto& tweens = app.Get<engine::TweenManager>();
  for (int i = 0; i < kBallImages; ++i) {
    engine::GameObject& image = EffectPoolManager::Get(app).GetEffect(EffectEnum::BallImg, MakeBallImage);
    // A recycled picture comes from the pool's holder and a new one from the scene root. Both must
    // move under this panel before the anchored positions can match `targetPos`.
    image.SetParent(&Object(), false);
    auto& rect = engine::RectTransform::Of(image);
    const engine::Vec2 start{static_cast<float>(RandomTool::Range(app.Rng(), -250, 250)),
                             static_cast<float>(RandomTool::Range(app.Rng(), -250, 250))};
    rect.SetAnchoredPosition(start);
    // Zero scale hides the picture until its reveal, and also resets a recycled one that ended its
    // last flight at full size.
    image.SetLocalScale({0, 0, 0});
    const double reveal = RandomTool::Range(app.Rng(), 0.2f, 0.5f);
    const double flight = RandomTool::Range(app.Rng(), 1.2f, 1.6f);
    tweens.Scale(image, 1, 0.3).SetDelay(reveal);
    // The tween callbacks may run after the picture is freed, so they go through a ref and check
    // it.
    auto ref = engine::MakeRef(&image);
    const engine::Vec3 to{targetPos.x, targetPos.y, 0};
    // The flight starts once the picture has grown for 0.3 s and rested for another 0.3 s. The
    // earliest lands at 0.2 + 0.6 + 1.2 = 2.0 s and the latest by 0.5 + 0.6 + 1.6 = 2.7 s, so the
    // credit at 2.1 s falls among the first arrivals.
    tweens
        .To([ref] { return ref ? engine::Vec3{engine::RectTransform::Of(*ref).AnchoredPosition().x,
                                              engine::RectTransform::Of(*ref).AnchoredPosition().y, 0}
                               : engine::Vec3{}; },
            [ref](engine::Vec3 p) {
              if (ref) engine::RectTransform::Of(*ref).SetAnchoredPosition({p.x, p.y});
            },
            to, flight)
        .SetDelay(reveal + 0.3 + 0.3)
        .OnComplete([&app, ref] {
          if (engine::GameObject* o = ref.Get()) EffectPoolManager::Get(app).RecoverEffect(EffectEnum::BallImg, *o);
        });
  }
}
