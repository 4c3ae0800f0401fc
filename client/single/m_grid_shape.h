#pragma once
// The block kinds of the single mode: a stone, five colours and empty. A
// stage's goal is one of the colours.
#include <string_view>

enum class MGridShape { Stone = 0, GridB = 1, GridG = 2, GridP = 3, GridR = 4, GridY = 5, Empty = 6 };

/// The colour as the texts name it ("blue" … "yellow"); empty for a stone or an empty cell.
constexpr std::string_view ColourWord(MGridShape shape) {
  switch (shape) {
    case MGridShape::GridB: return "blue";
    case MGridShape::GridG: return "green";
    case MGridShape::GridP: return "purple";
    case MGridShape::GridR: return "red";
    case MGridShape::GridY: return "yellow";
    default: return "";
  }
}

constexpr bool IsColour(MGridShape shape) { return shape >= MGridShape::GridB && shape <= MGridShape::GridY; }
