#pragma once
// The Christmas tree: six levels reached with socks (XmasController's
// thresholds). Levels 1–5 pay tokens once; level 6 leads to the Christmas
// gift card of the redemption area. Opened from the main panel.
#include <array>

#include "client/framework/panel_base.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class XmasPanel final : public PanelBase {
 public:
  static constexpr int kLevels = 6;

  /// Marks, buttons and the sock count from the event record now.
  void Redraw();
  /// What the level's button does: claims it, then redraws.
  void OnClaim(int level);
  static XmasPanel& Build(engine::GameObject& canvas);

  const engine::Text* SockText() const { return mSocks; }
  /// The caption of level `level`'s button (1–6).
  const engine::Text* ButtonText(int level) const { return mRows[static_cast<std::size_t>(level - 1)].caption; }
  /// The reached mark "y" of level `level` shows.
  bool Reached(int level) const;

 protected:
  void OnShow() override { Redraw(); }

 private:
  struct Row {
    engine::GameObject* mark = nullptr;    ///< "y": the level is reached
    engine::GameObject* circle = nullptr;  ///< the level's circle
    engine::GameObject* button = nullptr;
    engine::Text* caption = nullptr;
  };
  std::array<Row, kLevels> mRows{};
  engine::Text* mSocks = nullptr;
};
