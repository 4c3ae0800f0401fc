#pragma once
// The hit tips: one small banner per kind of win of a spin, shown after row 1
// is judged and hidden 1.5 s later. Two or more fruit rows make one fruit tip,
// and rows after the second fruit row get none.
#include <array>
#include <vector>

#include "client/slots/slot_codes.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {
class GameObject;
}

class SlotHitTips final : public engine::Component {
 public:
  static constexpr double kTipSeconds = 1.5;

  /// Places of one, two and three tips (centre-relative canvas units).
  engine::Vec2 hitTipsPos{};
  std::array<engine::Vec2, 2> hitTipsPos2{};
  std::array<engine::Vec2, 3> hitTipsPos3{};

  /// Makes one hidden tip object per result (`hitTipsRes`).
  void Awake() override;
  /// `results`: rows 1–3 of the spin, `rowsInPlay` when it started, `count`
  /// its winning rows; nothing when 0.
  void ShowHitTipsAni(const std::array<Result_State, 3>& results, int rowsInPlay, int count);
  /// The results the last call listed, in order.
  const std::vector<Result_State>& Listed() const { return mListed; }
  engine::GameObject* TipOf(Result_State result) const { return mTips[static_cast<std::size_t>(result)]; }

 private:
  std::array<engine::GameObject*, kResultKinds> mTips{};
  std::vector<Result_State> mListed;
};
