#pragma once
// The enumerations every subsystem shares. The values are the server's and
// the saved record's, so they never change.
#include <cstdint>

// REDWARD_ID and ItemType, which the server shares.
#include "rules/economy_rules.h"

/// Outcome code of one slot row: the slot letters "a"–"m" are 0–12.
enum class SlotREDWARD_ID : std::int32_t {
  Null = 0,
  NormalFruit = 1,
  RareFruit = 2,
  Balls_x5 = 3,
  Dollars_2 = 4,
  Dollars_20 = 5,
  Dollars_200 = 6,
  NonexistentFruit = 7,
  DollarObstacles_x20 = 8,
  DollarObstacles_x10 = 9,
  R_777 = 10,
  RingBell = 11,
  Balls_x10s = 12,
};
/// The slot machine's name for the same codes.
using SlotReward = SlotREDWARD_ID;

/// Main-mode pass rewards; also the index into the pass weights and today's pass counts.
enum class PassReward : std::int32_t {
  Fruit = 0,
  DollarGrid = 1,
  RecoverGoldGrid = 2,
  Dollar0_5 = 3,
  Dollar1 = 4,
  Dollar2 = 5,
  Dollar3 = 6,
  Coin500 = 7,
  Coin1000 = 8,
  Coin2000 = 9,
  Coin5000 = 10,
  Coin10000 = 11,
  Ball1 = 12,
  Ball3 = 13,
  Ball5 = 14,
};

/// Single-mode pass rewards.
enum class MPassReward : std::int32_t {
  Fruit = 0,
  ScoreGrid = 1,
  Gray2Color = 2,
  Score500 = 3,
  Score1000 = 4,
  Score2000 = 5,
  Score5000 = 6,
  Score10000 = 7,
  Ball1 = 8,
  Ball3 = 9,
  Ball5 = 10,
};

enum class SkillType : std::int32_t {
  CoinDouble = 1,
  FillDollar = 2,
  Slots = 3,
  SlotsCircle = 4,
  BouceBall = 5,
  Ball10by15s = 6,
  NoGray60s = 7,
  BoomBall = 8,
};

enum class MSkillType : std::int32_t {
  M_TokensDouble = 1,
  M_Pinball = 2,
  M_15s10balls = 3,
  M_Gray2Color = 4,
};

enum class CurrencyType : std::int32_t {
  None = 1,
  Coin = 2,    ///< tokens
  Dollar = 3,  ///< money
};

/// Why a video or ad is requested; the native layer keys its locks by the number.
enum class AdType : std::int32_t {
  SlotsOnceMore = 10001,
  SkillVideoAd = 10002,
  BuyBallAd = 10003,
  Token_2xAD = 10004,
  MSkillVideoAd = 10005,
  LottoRepick = 10006,
  LottoMore30 = 10007,
  LottlOnePick = 10008,
  SpanVideo = 10009,
  MStageInterAd = 20001,
  InterAd = 20002,
  BannerAd = 30001,
};

/// The server's A/B tests; ServerABTestData names the key of each.
enum class ABTestType : std::int32_t {
  RoadBlock = 0,
  New_Slots = 1,
  Token_2x_reward = 2,
  Lotto = 3,
  Lotto_AD = 4,
  Ball_AD = 5,
  Span = 6,
  AD_Bll = 7,
  Banner = 8,
  InterAD = 9,
  Video = 10,
};
