#pragma once
// Properties that tweens animate on visuals of other modules (sprites, UI
// images, texts, canvas groups), so the tween module needs neither.

namespace engine {

/// Something whose opacity can be set: 0 transparent, 1 opaque.
class Fadeable {
 public:
  virtual ~Fadeable() = default;
  virtual float Alpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
};

/// Something drawn partly: 0 nothing, 1 whole (progress bars, radial fills).
class Fillable {
 public:
  virtual ~Fillable() = default;
  virtual float FillAmount() const = 0;
  virtual void SetFillAmount(float amount) = 0;
};

}  // namespace engine
