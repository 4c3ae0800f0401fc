#pragma once
// Puts the redemption area into the game scene and wires its doors: the main
// panel's and the menu's redeem buttons, the fruit panel and the menu the
// area asks about, and the network layer's openers of the gift, cash-out
// return and wallet messages.
namespace engine {
class App;
}

namespace redeem_entrance {

/// Builds the area unless the running game scene has one, and points the doors at it.
void Install(engine::App& app);

}  // namespace redeem_entrance
