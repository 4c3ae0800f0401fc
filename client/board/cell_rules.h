#pragma once
// What a cell's hits mean beyond the cell itself: the economy of the mode the
// board plays and the look of its blocks. GridController holds the main
// mode's (hits told to the state machine, tokens and money paid); a board of
// another mode hands its own to its cells.
#include "engine/scene/math.h"

class GridAttr;

class CellRules {
 public:
  /// A ball hit `cell`, before the hit takes a life off it.
  virtual void BookHit(GridAttr& cell) = 0;
  /// A blast destroyed `cell`.
  virtual void BookKill(GridAttr& cell) = 0;
  /// What a hit on a token block pays, `amount` tokens.
  virtual void PayCoins(GridAttr& cell, int amount) = 0;
  /// What a hit on a money block pays, `amount` dollars.
  virtual void PayDollars(GridAttr& cell, float amount) = 0;
  /// The block's colour for what it is now.
  virtual engine::Color Look(const GridAttr& cell) const = 0;

 protected:
  ~CellRules() = default;
};
