#pragma once
// Runs a callback whenever the language changes while its object is active:
// for texts a panel composes itself ("Next in" and a countdown).
//
//   LanguageListener::Attach(Object(), [this] { RefreshPowerAndDial(); });
#include <functional>

#include "engine/scene/component.h"

namespace engine {
class GameObject;
}

class LanguageListener : public engine::Component {
 public:
  explicit LanguageListener(std::function<void()> refresh) : mRefresh(std::move(refresh)) {}
  static LanguageListener& Attach(engine::GameObject& object, std::function<void()> refresh);

  void Awake() override;
  void OnDestroy() override;

 private:
  std::function<void()> mRefresh;
  int mRegistration = 0;
};
