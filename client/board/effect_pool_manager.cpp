/*
 * Keeps idle effects in one list per effect number and hands them out again, longest idle first.
 * An object that GetEffect hands out is off its list until the user returns it through
 * RecoverEffect. The lists hold refs, so an idle object may be freed elsewhere and is then
 * skipped.
 */
#include "client/board/effect_pool_manager.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/scene/game_object.h"

namespace {

std::string Key(EffectEnum type) { return std::to_string(static_cast<int>(type)); }

}  // namespace

EffectPoolManager& EffectPoolManager::Get(engine::App& app) { return app.Get<EffectPoolManager>(); }

engine::GameObject& EffectPoolManager::Holder() {
  // Made on first use, and again if the earlier holder has been freed.
  if (engine::GameObject* holder = mHolder.Get()) return *holder;
  engine::GameObject& holder = mApp.CreateObject("[EffectPool]");
  mApp.Scenes().DontDestroyOnLoad(holder);  // idle effects outlive the scene that used them
  mHolder = engine::MakeRef(&holder);
  return holder;
}

engine::GameObject& EffectPoolManager::GetEffect(EffectEnum type, const EffectTemplate& make) {
  auto it = poolSaver.find(Key(type));
  if (it != poolSaver.end()) {
    auto& list = it->second;
    while (!list.empty()) {
      engine::GameObject* effect = list.front().Get();
      list.erase(list.begin());
      if (!effect || effect->IsDestroyed()) continue;
      // Recovered objects are inactive, so this switch runs OnEnable, which is what restarts a
      // BurstEffect.
      if (!effect->ActiveSelf()) effect->SetActive(true);
      return *effect;
    }
  }
  engine::GameObject& effect = make(mApp);
  if (!effect.ActiveSelf()) effect.SetActive(true);
  return effect;
}

void EffectPoolManager::RecoverEffect(EffectEnum type, engine::GameObject& effect) {
  auto& list = poolSaver[Key(type)];
  // A second entry would later hand the same object to two users at once.
  const bool listed = std::any_of(list.begin(), list.end(), [&](const auto& ref) { return ref.Get() == &effect; });
  if (!listed) list.push_back(engine::MakeRef(&effect));
  effect.SetActive(false);
  effect.SetParent(&Holder(), false);
  effect.SetLocalPosition({0, 0, 0});
}

int EffectPoolManager::IdleCount(EffectEnum type) {
  auto& list = poolSaver[Key(type)];
  std::erase_if(list, [](const auto& ref) { return !ref.Get(); });
  return static_cast<int>(list.size());
}
