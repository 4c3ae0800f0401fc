#pragma once
// The lotto result check: once a second, from the draw time on (plus the
// user id modulo 3 seconds, so players do not ask all at once), it asks
// "lotto/info" until an official result with its ticket arrives, then puts
// it into the lotto record, stops for the rest of the run and tells the
// panel (kRefreshLottoState). One request at a time; a failure is retried
// the next second. A shared manager on "GlobalSingleton"; its flags are
// PlayerDataServer's isRequesting and isRequestsuc.
#include "client/app/base_singleton.h"

class TimerVo;

class LottoDataCheck : public BaseSingleton<LottoDataCheck> {
 public:
  /// Starts the check every second, the first run after one second.
  void Setup() override;
  void OnDestroy() override;
  /// One run of the check.
  void Check();

 private:
  TimerVo* mTimer = nullptr;
};
