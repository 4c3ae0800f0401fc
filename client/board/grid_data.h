#pragma once
// What one board cell is: its block kind, what a hit on it pays, its hits
// left and the timers of a ball resting on it.

/// Block kind. The values index the look tables and the state machine's
/// shape-to-cell-value table, so they never change.
enum class GridShape : int { Empty = 0, Dollar = 1, Coin = 2, Stone = 3, Boom = 4, Split = 5 };

/// What a hit on the cell pays; always the numeric value of the cell's kind.
enum class GridEvent : int { Rift = 0, Dollar = 1, Coin = 2, Nothing = 3, Boom = 4, Split = 5 };

struct GridData {
  int life = -1;  ///< hits left; −1 for Empty and Stone
  GridEvent eventer = GridEvent::Rift;
  GridShape shape = GridShape::Empty;
  bool isStartBlood = false;  ///< a resting ball has started wearing the block down
  bool isStartStay = false;   ///< the resting-ball stay timer is running
  int bloodGap = 1000;        ///< milliseconds until the next wear-down hit
  int stayTime = 0;           ///< milliseconds until the next stay hit; kept across kind changes

  void OnChange(GridShape newShape, int hp) {
    bloodGap = 1000;
    isStartBlood = false;
    isStartStay = false;
    eventer = static_cast<GridEvent>(newShape);
    shape = newShape;
    life = (newShape == GridShape::Stone || newShape == GridShape::Empty) ? -1 : hp;
  }
  void SubLife() {
    if (life > 0) --life;
  }
};
