/*
 * Picks a random fruit id from the level lists in GConfig.
 */
#include "client/data/tool_creater.h"

#include "client/data/g_config.h"
#include "client/framework/random_tool.h"

int ToolCreater::RandomOneFruit(engine::Random& random, int group) {
  // Range excludes its upper bound, so this gives 1 or 2.
  if (group == 0) group = RandomTool::Range(random, 1, 3);
  std::span<const int> fruits = GConfig::GetFruitByLevel(group);
  if (fruits.empty()) fruits = GConfig::GetFruitByLevel(1);
  return fruits[static_cast<std::size_t>(RandomTool::Range(random, 0, static_cast<int>(fruits.size())))];
}
