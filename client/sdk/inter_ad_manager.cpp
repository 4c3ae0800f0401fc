/*
 * Counts how often the slot offer and the redeem panel are closed and asks NimboUtils for an
 * interstitial once a count passes one. CloseSlots counts and decides in one step, while
 * CloseRedemm only counts and RedeemBackLobby decides later. PlayInterAd checks the test group but
 * not readiness, so its callers here check that first.
 */
#include "client/sdk/inter_ad_manager.h"

#include <string>

#include "client/app/t_logger.h"
#include "client/data/server_ab_test_data.h"
#include "client/sdk/nimbo_utils.h"
#include "engine/app/app.h"

InterAdManager& InterAdManager::Get(engine::App& app) { return app.Get<InterAdManager>(); }

bool InterAdManager::InGroupB() const { return ServerABTestData::Of(mApp).IsGroup(ABTestType::InterAD, "B"); }

void InterAdManager::PlayInterAd() {
  if (InGroupB()) NimboUtils::Get(mApp).PlayMoPubInterstitial();
}

void InterAdManager::CloseSlots() {
  ++mCloseSlotsTimes;
  const bool ready = NimboUtils::Get(mApp).IsMoPubInterstitialReady();
  TLogger::Ad("当前slots连续关闭次数:" + std::to_string(mCloseSlotsTimes) + ",广告状态:" + (ready ? "true" : "false"));
  // The count is cleared only when the advert is due and ready: if close 2 finds none ready, the
  // count stays 2 and close 3 can play one.
  if (mCloseSlotsTimes > 1 && ready) {
    PlayInterAd();
    mCloseSlotsTimes = 0;
  }
}

void InterAdManager::CloseRedemm() { ++mCloseRedeemTims; }

void InterAdManager::RedeemBackLobby() {
  const bool ready = NimboUtils::Get(mApp).IsMoPubInterstitialReady();
  TLogger::Ad("当前提现连续关闭次数:" + std::to_string(mCloseRedeemTims) + "广告状态:" + (ready ? "true" : "false"));
  if (mCloseRedeemTims > 1 && ready) {
    PlayInterAd();
    mCloseRedeemTims = 0;
  }
}

void InterAdManager::TryPlayerInterAd() {
  if (InGroupB() && NimboUtils::Get(mApp).IsMoPubInterstitialReady()) {
    PlayInterAd();
    return;
  }
  TLogger::Ad("尝试播放了插屏广告，但插屏广告没准备好或者当前不是B组用户");
}
