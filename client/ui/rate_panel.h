#pragma once
// The rating dialog (masked), opened on kTriggerRate: one to five stars;
// five open the store page, fewer thank the player. Either way the answer's
// time is stored, so the prompt waits its days again.
#include <array>

#include "client/framework/panel_base.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class RatePanel : public PanelBase {
 public:
  static constexpr int kStars = 5;

  engine::GameObject* questionView = nullptr;
  engine::GameObject* thanksView = nullptr;
  std::array<engine::GameObject*, kStars> stars{};
  engine::GameObject* rateBtn = nullptr;
  engine::GameObject* closeBtn = nullptr;
  engine::GameObject* okBtn = nullptr;

  static RatePanel& Build(engine::GameObject& canvas);

  /// Star `k` (1–5) and those before it filled.
  void SelectStar(int k);
  int SelectedStars() const { return mSelected; }
  /// Whether star `k` (1–5) shows filled.
  bool StarFilled(int k) const;
  void Rate();

 protected:
  void OnInit() override;
  void OnShow() override;

 private:
  int mSelected = 1;
};
