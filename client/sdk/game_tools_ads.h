#pragma once
// The analytics helpers every video placement shares: the A/B events of a
// complete video.
#include <functional>

namespace engine {
class App;
}

namespace GameTools {

/// "2xTokens_ad_A", "_B" or "_C" while the double-token display group is −1, −2 or −3.
void EventTrigger2x_Token_ABC_AD(engine::App& app);
/// "NewSlots_ad_A" or "NewSlots_ad_B" while the slot machine's applied variant flag is −1 or −2.
void EventTrigger_NewSlots_AD(engine::App& app);
/// Where the double-token panel's applied display group (−1…−3; 0 until it
/// applies one) is read; set by that panel. Unset, the group counts as 0.
void SetToken2xGroupSource(engine::App& app, std::function<int()> group);

}  // namespace GameTools
