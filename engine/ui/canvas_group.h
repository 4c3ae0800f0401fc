#pragma once
#include "engine/scene/component.h"
#include "engine/scene/visual_props.h"

namespace engine {

/// Settings for a whole subtree (a panel): its alpha multiplies the alpha of
/// every graphic below it, nested groups multiplying; with Interactable off
/// no selectable below takes input; with BlocksRaycasts off nothing below is
/// hit, so the pointer goes through to what lies behind.
class CanvasGroup : public Component, public Fadeable {
 public:
  float Alpha() const override { return mAlpha; }
  /// Clamped to [0, 1].
  void SetAlpha(float alpha) override;
  bool Interactable() const { return mInteractable; }
  void SetInteractable(bool on) { mInteractable = on; }
  bool BlocksRaycasts() const { return mBlocksRaycasts; }
  void SetBlocksRaycasts(bool on) { mBlocksRaycasts = on; }

 private:
  float mAlpha = 1;
  bool mInteractable = true;
  bool mBlocksRaycasts = true;
};

}  // namespace engine
