/*
 * Switches the lamps and covers of rows 2 and 3 from one level number, skipping null objects and
 * those already as wanted.
 */
#include "client/slots/slot_levels.h"

#include "engine/scene/game_object.h"

namespace {

void Show(engine::GameObject* object, bool shown) {
  if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

}  // namespace

void Slot_Levels::ChangeLevel(int level) {
  if (level < 1 || level > 3) return;
  Show(Left_Lv2, level >= 2);
  Show(Left_Lv3, level >= 3);
  Show(Mask_Lv2, level < 2);
  Show(Mask_Lv3, level < 3);
}
