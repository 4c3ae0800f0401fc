#pragma once
// Recycles short-lived effects and floating texts by effect number, so hits
// never create or destroy objects once the pool is warm. One per App.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/app/service.h"
#include "engine/scene/ref.h"

namespace engine {
class App;
class GameObject;
}  // namespace engine

enum class EffectEnum : int { GridHit = 1, GridSpawn = 2, CoinText = 3, DollarText = 4, BallImg = 5 };

/// Makes a new object of one kind of effect (a root object of the active scene).
using EffectTemplate = std::function<engine::GameObject&(engine::App&)>;

class EffectPoolManager final : public engine::Service {
 public:
  explicit EffectPoolManager(engine::App& app) : mApp(app) {}
  static EffectPoolManager& Get(engine::App& app);

  /// The first idle effect of `type`, else a new one from `make`; active.
  engine::GameObject& GetEffect(EffectEnum type, const EffectTemplate& make);
  /// Back to the pool: inactive, under the pool's holder, at local zero. An
  /// object already idle is not listed twice.
  void RecoverEffect(EffectEnum type, engine::GameObject& effect);

  /// Idle objects of `type` (freed ones are dropped first).
  int IdleCount(EffectEnum type);

 private:
  engine::GameObject& Holder();

  engine::App& mApp;
  std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> poolSaver;
  engine::Ref<engine::GameObject> mHolder;
};
