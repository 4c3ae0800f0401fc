#pragma once
// The single mode's pictures, drawn rather than loaded: the colour of each
// block kind, the ball skins with their price in fruits, the leaderboard's
// medals and the players' avatars. The board and the panels take them from
// here so a skin or a colour looks the same everywhere.
#include <array>
#include <string_view>

#include "client/single/m_grid_shape.h"
#include "engine/scene/math.h"

namespace MPictures {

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

/// A ball skin of the shop: bought with `fruitCount` of the fruit `fruitIndex` (1–25).
struct MBallSkin {
  std::string_view name;  ///< language key
  int fruitIndex;
  int fruitCount;
  engine::Color colour;
};

/// Skin indexes 0–8; only fruits the passes can pay are asked for.
inline constexpr std::array<MBallSkin, 9> kBallSkins = {{
    {"string_ball_ruby", 11, 3, engine::Color::Hex(0xD7263D)},
    {"string_ball_gold", 4, 3, engine::Color::Hex(0xF5C518)},
    {"string_ball_emerald", 16, 4, engine::Color::Hex(0x2ECC71)},
    {"string_ball_sapphire", 3, 4, engine::Color::Hex(0x2E6FD9)},
    {"string_ball_amber", 13, 5, engine::Color::Hex(0xF39C12)},
    {"string_ball_amethyst", 24, 5, engine::Color::Hex(0x9B59B6)},
    {"string_ball_pearl", 15, 6, engine::Color::Hex(0xF3EEE2)},
    {"string_ball_diamond", 1, 8, engine::Color::Hex(0x9FE7F5)},
    {"string_ball_rose", 14, 10, engine::Color::Hex(0xFF6FA8)},
}};

/// The ball's colour in skin `skin`; the default skin (−1) and unknown ones look like the main mode's ball.
constexpr engine::Color SkinColour(int skin) {
  if (skin < 0 || skin >= static_cast<int>(kBallSkins.size())) return engine::Color::Hex(0xE8ECF4);
  return kBallSkins[static_cast<std::size_t>(skin)].colour;
}

/// Avatar `n`; out of range gives the first one.
inline constexpr std::array<std::string_view, 15> kAvatars = {"🐶", "🐱", "🐭", "🐹", "🐰", "🦊", "🐻", "🐼",
                                                              "🐨", "🐯", "🦁", "🐮", "🐷", "🐸", "🐵"};
constexpr std::string_view Avatar(int n) {
  return kAvatars[n >= 0 && n < static_cast<int>(kAvatars.size()) ? static_cast<std::size_t>(n) : 0];
}

/// Leaderboard row backgrounds: gold, silver and bronze for ranks 1–3, then the player's own row.
inline constexpr std::array<engine::Color, 4> kRankTop = {engine::Color::Hex(0xFFE08A), engine::Color::Hex(0xE3E7EE),
                                                          engine::Color::Hex(0xF2C7A0), engine::Color::Hex(0xCFE3FF)};
inline constexpr std::array<std::string_view, 3> kMedals = {"🥇", "🥈", "🥉"};

}  // namespace MPictures
