#pragma once
// The numbers the client's economy and pegfall-server must agree on: the
// reward and wheel prize kinds as the configuration writes them, the
// regenerating ball supply and what a block hit pays. Standard library only, so the server can share it.
//
// The two kinds keep the client's global names; the values are the server's
// and the saved record's, so they never change.
#include <cstdint>

/// Reward type of a server reward configuration.
enum class REDWARD_ID : std::int32_t {
  NONE = 0,
  COIN = 1,  ///< money
  TOKEN = 2,
  BALL = 3,
  FRUIT = 4,
  COIN_BLOCK = 5,
  TOKEN_BLOCK = 6,
  BALL_FALL_INSTANT = 7,
  BALL_FALL_FOLLOW = 8,
  TOKEN_DOUBLE = 9,
  STONE_VOID_FILL = 10,
  SLOTS = 11,
  SLOTS_SLOW = 12,
  BALL_JUMP = 13,
  NONE_STONE = 14,
};

/// What a wheel prize pays. The first value is spelled Null: NULL is the C library's macro.
enum class ItemType : std::int32_t {
  Null = 0,
  Dollar = 1,
  Token = 2,
  Ball = 3,
  Fruit = 4,
};

namespace economy {

/// Balls that regenerate; extras bought or granted come on top.
inline constexpr int kBallMax = 30;
/// Seconds per regenerated ball.
inline constexpr int kBallSeconds = 600;

/// Tokens a hit on a token block pays (twice as many under the token-double skill).
inline constexpr int kTokensPerHit = 5;
/// Cents a money block pays when hit or blasted.
inline constexpr int kCentsPerMoneyBlock = 1;

}  // namespace economy
