#pragma once
// Connects the SDK layer (native bridge, adverts, attribution) to the launch,
// the network layer and the board: fills their hooks with the SDK's
// operations and starts the SDK manager. Once per App, before the launch starts.
namespace engine {
class App;
}

namespace SdkConnection {

void Install(engine::App& app);

}  // namespace SdkConnection
