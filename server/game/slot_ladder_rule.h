#pragma once
// The three-row slot machine's level ladder, as far as the server can follow
// it. Each spin request steps the ladder up (a ball through the gate, or the
// spin skill); the first step lights one row, the second two, the third
// three. A spin may claim only rows its requests could have lit. The ladder
// goes dark again with idle time the change log does not carry, so the
// server's copy only ever rises: it bounds the rows, it never asks for more
// requests than an honest machine had.
#include <algorithm>

namespace pegfall::server {

/// Steps of the ladder: Null, green, yellow, pink.
inline constexpr int kSlotLadderTop = 3;

/// One spin request seen.
inline int LightSlotLadder(int steps) { return std::min(kSlotLadderTop, steps + 1); }

/// Whether a spin of `rows` rows may follow `steps` requests: one row always,
/// two rows after two requests, three after three.
inline bool SlotLadderAllows(int steps, int rows) { return rows <= 1 || steps >= rows; }

}  // namespace pegfall::server
