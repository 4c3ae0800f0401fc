#pragma once
// Hands the language manager and the main mode's panels to the launch and
// the game controller: texts for the launch screen, the main panels when the
// game enters the main mode, and the doors the player's A/B groups show.
#include <string>

namespace engine {
class App;
}

/// `pictureFolder`: where the per-language pictures are (the assets folder).
void WireLanguageAndPanels(engine::App& app, std::string pictureFolder);
