#pragma once
// The skill offer: the skill's title, description and icon, and a button
// that pays for it with a rewarded video. Filled by SkillController, which
// is told through `onEarned` when the video was watched to the end.
#include <functional>
#include <string>

#include "client/data/reward_config.h"
#include "client/framework/panel_base.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class SkillPanel final : public PanelBase {
 public:
  static constexpr const char* kNotCompleteToast = "Ad Not Complete.";

  /// The skill was paid for; the panel has hidden itself.
  std::function<void()> onEarned;

  /// The advert position the video plays for and the prefix of the panel's
  /// tracking events; the main mode's are SkillVideoAd and none.
  void SetVideo(AdType type, std::string eventPrefix) {
    mAdType = type;
    mEventPrefix = std::move(eventPrefix);
  }
  void InitSkillInfo(const SkillObject& skill);
  /// The video button.
  void OnClickVideo();
  /// The close button.
  void OnClickClose();
  static SkillPanel& Build(engine::GameObject& canvas);

  const engine::Text* TitleText() const { return mTitle; }
  const engine::Text* DescText() const { return mDesc; }
  const engine::Text* IconText() const { return mIcon; }

 private:
  void OnVideoClosed();

  engine::Text* mTitle = nullptr;
  engine::Text* mDesc = nullptr;
  engine::Text* mIcon = nullptr;
  AdType mAdType = AdType::SkillVideoAd;
  std::string mEventPrefix;
};
