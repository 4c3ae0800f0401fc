#pragma once
// The launch scene's set-up of the shared managers that must exist before
// anything asks for them. The launch scene adds
//   SingletonManager<AttributionService, APIManager, LanguageManager, PlayerConfig, PlayerDataServer>
// and each manager, in that order, is created through its accessor and set up.
#include "client/app/base_singleton.h"
#include "engine/scene/component.h"

template <class... Managers>
class SingletonManager : public engine::Component {
 public:
  void Awake() override { (SetUp<Managers>(), ...); }

 private:
  template <class M>
  void SetUp() {
    if (M* manager = M::Instance(GetApp())) manager->Setup();
  }
};
