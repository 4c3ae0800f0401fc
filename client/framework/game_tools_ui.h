#pragma once
// The GameTools helpers that show UI: short tips and the loading indicator.
#include <string>

class Toast;

namespace engine {
class App;
}

namespace GameTools {

/// How long a short tip stays, in real seconds.
inline constexpr double kTipsSeconds = 2;

/// The toast short tips go to: the game panel's, which sets it when it starts
/// (null takes it away). One per App.
void SetTipsToast(engine::App& app, Toast* toast);
/// Shows `text` on the tips toast for 2 seconds; without one, only logs the text.
void ShowTips(engine::App& app, std::string text);

/// Opens or hides the loading panel of the system panel holder, when both exist.
void ShowLoading(engine::App& app);
void HideLoading(engine::App& app);

}  // namespace GameTools
