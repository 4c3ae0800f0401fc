#pragma once
// The machine's row lamps: rows 2 and 3 lit, or covered, by the rows in play.
#include "engine/scene/component.h"

namespace engine {
class GameObject;
}

class Slot_Levels final : public engine::Component {
 public:
  engine::GameObject* Left_Lv2 = nullptr;
  engine::GameObject* Left_Lv3 = nullptr;
  engine::GameObject* Mask_Lv2 = nullptr;
  engine::GameObject* Mask_Lv3 = nullptr;

  /// 1, 2 or 3 rows in play; any other value changes nothing.
  void ChangeLevel(int level);
};
