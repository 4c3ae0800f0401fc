#pragma once
// The board's shared look and feel: block colours by kind and hits left,
// effect and decoration templates, pass reward pictures, ball surface
// materials and sound clip names. Everything is drawn in code. One per App.
#include <optional>
#include <string>
#include <string_view>

#include "client/board/effect_pool_manager.h"
#include "client/board/grid_data.h"
#include "client/data/game_enums.h"
#include "engine/app/service.h"
#include "engine/physics/physics_material.h"
#include "engine/scene/math.h"

namespace engine {
class App;
class GameObject;
}  // namespace engine
class XmasAttr;

class GameResPool final : public engine::Service {
 public:
  explicit GameResPool(engine::App& app) : mApp(app) {}
  static GameResPool& Get(engine::App& app);
  /// At game entry: makes the App's pool if it has none yet.
  static void Load(engine::App& app);

  engine::Color GetMaterial(GridShape shape) const;
  /// Hits left outside 1–5 (1–3 for boom blocks) use the first entry.
  engine::Color GetMaterialByCoinLife(int life) const;
  engine::Color GetMaterialByBoomLife(int life) const;
  engine::Color GetMaterialBySplitLife(int life) const;

  /// The pass reward picture (an emoji and a caption) for `type`.
  engine::GameObject& GetTriggerRes(PassReward type, engine::GameObject& parent) const;
  /// A pass picture of an icon (emoji) over a caption, under `parent`.
  engine::GameObject& MakePassPicture(std::string_view icon, std::string_view caption, engine::GameObject& parent) const;
  /// The pop-up picture shown when a pass of `type` is collected.
  static std::string TriggerTipsText(PassReward type);
  /// The picture of a skill on its offer button, badge and panel.
  static std::string SkillIcon(SkillType type);
  /// The emoji of fruit `id` (1–25).
  static std::string FruitEmoji(int id);
  engine::GameObject& GetPinBallRes(engine::GameObject& parent) const;
  engine::PhysicsMaterial GetPinBallMaterial() const;
  engine::PhysicsMaterial GetBallMaterial() const;
  /// "coin" stands for one of "coin1"–"coin3" at random; nothing for a clip
  /// the audio service does not have.
  std::optional<std::string> GetAduioByName(std::string_view name) const;

  // Decorations of special blocks, made under `parent`.
  engine::GameObject& MakeBoomEffect(engine::GameObject& parent) const;
  engine::GameObject& MakeBoomParticle(engine::GameObject& parent) const;
  engine::GameObject& MakeSplitParticle(engine::GameObject& parent) const;
  /// The Christmas block, with its collider and collection sparks, under `parent`.
  XmasAttr& MakeXmasGrid(engine::GameObject& parent) const;

  // Templates of pooled effects.
  EffectTemplate HitParticle() const;
  EffectTemplate SpawnParticle() const;
  EffectTemplate CoinText() const;
  EffectTemplate DollarText() const;

 private:
  engine::App& mApp;
};
