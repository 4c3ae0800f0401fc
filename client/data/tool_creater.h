#pragma once
// Random picks of game items.
namespace engine {
class Random;
}

class ToolCreater {
 public:
  ToolCreater() = delete;

  /// A fruit id drawn uniformly from the fruits of level `group` (1–3); group
  /// 0 is level 1 or 2 with equal chance, any other group level 1.
  static int RandomOneFruit(engine::Random& random, int group);
};
