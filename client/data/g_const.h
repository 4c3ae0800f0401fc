#pragma once
// Fixed numbers and names of the main mode.
#include <string_view>

struct GConst {
  static constexpr std::string_view kMapUI = "UI";
  static constexpr std::string_view kMapLaunch = "Launch";
  static constexpr std::string_view kMapName = "Main_";
  static constexpr int kMaxPower = 30;          ///< balls
  static constexpr int kPowerRecoverGap = 600;  ///< seconds per ball
  static constexpr int kPowerBuyLimit = 30;
  static constexpr int kPowerBuyCount = 30;
  static constexpr int kEachGridCoin = 5;          ///< tokens per block hit
  static constexpr float kEachGridDollar = 0.01f;  ///< dollars per money block
  static constexpr int kEmptyCountLimit = 9;
  static constexpr int kDollarLife = 1;
  static constexpr int kCointLife = 5;
  static constexpr int kEmptyLife = -1;
  static constexpr int kStayDamageGap = 300;
  static constexpr int kStayTimeJudge = 3000;
  static constexpr int kStayDamageDelay = 1000;
  static constexpr int kSkillCheckoutTime = 60;
  static constexpr int kSkillCd = 30;
  static constexpr int kMinRedeemCoin = 5'000'000;  ///< tokens
  static constexpr int kRoadBlockMaxLife = 5;
  static constexpr int kRoadBlockRewadPower = 10;
  static constexpr float slot_timeToLevel2 = 20.0f;   ///< seconds
  static constexpr float slot_timeToLevel3 = 10.0f;   ///< seconds
  static constexpr float slot_timeStayLevel3 = 5.0f;  ///< seconds
  static constexpr std::string_view zorbo_wallet_type = "Zorbo Wallet";
  static constexpr int kJackpotADTime = 18;
  static constexpr int kSpanPrice = 4000;  ///< tokens per wheel spin
};
