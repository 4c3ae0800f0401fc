#pragma once
// The double-token offer: five more minutes of the double-token period for a
// rewarded video, at most twenty minutes ahead, once a minute. Its display
// driver ABC_Token_2x shows the look of the group asked for (A, B or C) and,
// in group C, the cool-down after a video. Nothing in the game asks for a
// group yet, and no view opens the panel (MainPanel::Token_2x_Click does).
#include <cstdint>
#include <vector>

#include "client/framework/panel_base.h"

namespace engine {
class App;
class GameObject;
class Text;
}  // namespace engine

class Token_2x_Panel : public PanelBase {
 public:
  /// Seconds one video adds to the period.
  static constexpr std::int64_t kVideoSeconds = 300;
  /// The period never reaches further than this past now.
  static constexpr std::int64_t kMaxAheadSeconds = 1200;
  /// Seconds after a video before group C may watch the next.
  static constexpr std::int64_t kCoolDownSeconds = 60;

  engine::GameObject* addBtn = nullptr;    ///< "+5 minutes" for a video
  engine::GameObject* afterBtn = nullptr;  ///< shown instead during group C's cool-down
  engine::Text* afterLabel = nullptr;
  engine::GameObject* closeBtn = nullptr;
  engine::GameObject* groupA = nullptr;    ///< the look of group A
  engine::GameObject* groupB = nullptr;    ///< the look of groups B and C

  static Token_2x_Panel& Build(engine::GameObject& canvas);

  /// The period's new end after a video clicked at `clickTime`, when the
  /// period then ended at `endAtClick` and now is `now` (server seconds):
  /// the time the video took does not count against a running period.
  static std::int64_t ExtendedEnd(std::int64_t endAtClick, std::int64_t clickTime, std::int64_t currentEnd,
                                  std::int64_t now);

  void OnAddClick();

 protected:
  void OnInit() override;
  void OnShow() override;

 private:
  void OnVideoClosed();

  std::int64_t mClickTime = 0;
  std::int64_t mEndAtClick = 0;
};

/// The display driver: `AB` asks for a group (1, 2, 3 for A, B, C); the next
/// frame applies it once and marks it applied (−1, −2, −3).
class ABC_Token_2x : public engine::Component {
 public:
  std::vector<engine::GameObject*> Group_A;
  std::vector<engine::GameObject*> Group_B;
  Token_2x_Panel* panel = nullptr;

  /// The group asked for or applied; 0 until one is asked for.
  static int AB(engine::App& app);
  static void SetAB(engine::App& app, int value);
  /// Seconds of group C's cool-down left (the account's end minus the server time).
  static std::int64_t CoolDownLeft(engine::App& app);

  void Awake() override;
  void Update() override;

 private:
  void ApplyGroup(int group);
  void ShowCoolDown();
};
