#pragma once
// The colours the single mode's board draws: each block kind's, and the
// ball's in each skin.
#include "client/single/m_grid_shape.h"
#include "engine/scene/math.h"

namespace MColours {

/// The face of a block kind; stones grey, empty cells clear.
constexpr engine::Color GridColour(MGridShape shape) {
  switch (shape) {
    case MGridShape::GridB: return engine::Color::Hex(0x3D7BD9);
    case MGridShape::GridG: return engine::Color::Hex(0x2EAD5B);
    case MGridShape::GridP: return engine::Color::Hex(0x9B59B6);
    case MGridShape::GridR: return engine::Color::Hex(0xE74C3C);
    case MGridShape::GridY: return engine::Color::Hex(0xF5C518);
    case MGridShape::Stone: return engine::Color::Hex(0x7F8C8D);
    default: return engine::Color::Hex(0x000000, 0);
  }
}

/// The ball in skin `skin` (0–8); the default skin (−1) and unknown ones look like the main mode's ball.
constexpr engine::Color SkinColour(int skin) {
  constexpr engine::Color kSkins[] = {engine::Color::Hex(0xD7263D), engine::Color::Hex(0xF5C518),
                                      engine::Color::Hex(0x2ECC71), engine::Color::Hex(0x2E6FD9),
                                      engine::Color::Hex(0xF39C12), engine::Color::Hex(0x9B59B6),
                                      engine::Color::Hex(0xF3EEE2), engine::Color::Hex(0x9FE7F5),
                                      engine::Color::Hex(0xFF6FA8)};
  if (skin < 0 || skin >= 9) return engine::Color::Hex(0xE8ECF4);
  return kSkins[skin];
}

}  // namespace MColours
