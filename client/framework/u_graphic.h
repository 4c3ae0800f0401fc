#pragma once
// An invisible surface that takes every tap over its rect: white at alpha 0,
// drawing nothing. Put a UClickListener (or a Button) on the same object to
// catch taps on an area that shows no picture.
#include "engine/ui/graphic.h"

class UGraphic : public engine::Graphic {
 public:
  UGraphic() { SetColor({1, 1, 1, 0}); }

  void Draw(engine::Renderer&, const engine::GraphicDrawArgs&) const override {}
};
