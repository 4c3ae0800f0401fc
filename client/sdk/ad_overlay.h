#pragma once
// What the desktop stand-in's adverts look like: while a rewarded video or an
// interstitial runs, a full-screen advert card with its countdown and a close
// button (closing a rewarded video before its end forfeits the reward); a
// banner strip along the bottom once a banner is loaded. It only draws what
// the stand-in (native_stand_in.h) says is on screen, once a frame.
#include "engine/scene/component.h"

namespace engine {
class App;
class GameObject;
class Text;
}  // namespace engine

class AdOverlay final : public engine::Component {
 public:
  static constexpr const char* kObjectName = "AdOverlay";
  static constexpr const char* kScreenName = "AdScreen";
  static constexpr const char* kCloseButtonName = "AdCloseButton";
  static constexpr const char* kBannerName = "AdBanner";
  /// Above every panel of the game, the system panels included.
  static constexpr int kSortOrder = 2000;

  /// Builds the overlay on its own canvas, kept across scene loads; once per App.
  static AdOverlay& Install(engine::App& app);

  void Update() override;

 private:
  void Build();

  engine::GameObject* mScreen = nullptr;
  engine::GameObject* mBanner = nullptr;
  engine::Text* mTitle = nullptr;
  engine::Text* mCountdown = nullptr;
};
