/*
 * Turns ball contact into hits on one board cell and carries each hit through to its end. A
 * collision or a resting ball's timers lead to OnResult, which books the hit, pays for it, takes a
 * life and, at zero, sets off the split or blast before the host empties the cell. ChangeShape is
 * the way back in: it stores the new kind, then redraws colour, depth, colliders, number and
 * decorations from it. Awake must have run first, since it records the rest position and finds the
 * parts that the redraw works on.
 */
#include "client/board/grid_attr.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "client/board/ball_attr.h"
#include "client/board/cell_rules.h"
#include "client/board/effect_pool_manager.h"
#include "client/board/game_res_pool.h"
#include "client/board/skill_buffs.h"
#include "client/board/sound_manager.h"
#include "client/data/player_data.h"
#include "client/economy/state_machine.h"
#include "client/framework/game_tools.h"
#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/game_object.h"
#include "engine/time/clock.h"
#include "engine/tween/tween_manager.h"

namespace {

constexpr const char* kBoomEffect = "Boom_Effect";
constexpr const char* kBoomParticle = "Boom_Particle";
constexpr const char* kSplitParticle = "Split_Particle";
constexpr double kTextSeconds = 1.2, kHitEffectSeconds = 2.0, kSpawnEffectSeconds = 1.3;
/// Floating texts start just above their block and rise, so they never hide it.
constexpr float kTextY = 0.1f, kTextRise = 0.2f;

bool IsBall(const engine::GameObject* object) { return object && object->CompareTag("Ball"); }

/// The float's shortest decimal form, as the game shows money ("0.01").
std::string ShortDecimal(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

// The last digit is the column and what stands before it is the row, so Grid23 gives row 2, column
// 3. On failure row and column are left untouched.
bool GridAttr::ParseName(const std::string& name, int& row, int& column) {
  constexpr std::string_view prefix = "Grid";
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
  int n = 0;
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size();
  auto result = std::from_chars(first, last, n);
  if (result.ec != std::errc() || result.ptr != last) return false;
  row = n / 10;
  column = n % 10;
  return true;
}

int GridAttr::ServerIndex() const { return economy::StateMachine::GetIndexByRC(row - 1, colmn - 1); }

void GridAttr::Awake() {
  engine::GameObject& self = Object();
  if (!ParseName(self.Name(), row, colmn)) row = colmn = 0;
  mCollider = self.GetComponent<engine::CapsuleCollider>();
  mTrigger = self.GetComponent<engine::BoxCollider>();
  // The picture pops on hits; the cell itself keeps its size, so its colliders do too.
  mPicture = self.FindChild("Picture");
  if (mPicture) {
    mRender = mPicture->GetComponent<engine::ShapeRenderer>();
    if (engine::GameObject* life = mPicture->FindChild("Life")) mLifeText = life->GetComponent<engine::TextMesh>();
    defaultScale = mPicture->LocalScale();
  }
  // Both depths are recorded once, so RefreshPos can set either outright and repeated refreshes
  // never sink the cell further.
  mOldPos = self.LocalPosition();
  mEmptyPos = mOldPos + engine::Vec3{0, 0, kEmptyDepth};
}

// The host keeps plain pointers to cells, so a dying cell must be taken off its lists.
void GridAttr::OnDestroy() {
  if (mHost) mHost->Forget(this);
}

void GridAttr::ChangeShape(GridShape shape, int hp) {
  data.OnChange(shape, hp);
  if (shape == GridShape::Coin || shape == GridShape::Dollar) ShowSpawnParticle();
  RefreshShape();
  AddSpGridComment();
}

void GridAttr::RefreshShape() {
  if (mRender) mRender->SetColor(Look());
  RefreshPos();
  RefreshMesh();
  // Each new shape may buzz again; OnResult turns this off after a stone's first buzz.
  vibrationEnable = true;
}

engine::Color GridAttr::Look() const { return mRules ? mRules->Look(*this) : KindLook(); }

engine::Color GridAttr::KindLook() const {
  const GameResPool& pool = GameResPool::Get(GetApp());
  // Token, split and boom blocks deepen with the hits they have left.
  if (data.life > 0) {
    if (data.shape == GridShape::Coin) return pool.GetMaterialByCoinLife(data.life);
    if (data.shape == GridShape::Split) return pool.GetMaterialBySplitLife(data.life);
    if (data.shape == GridShape::Boom) return pool.GetMaterialByBoomLife(data.life);
  }
  return pool.GetMaterial(data.shape);
}

void GridAttr::RefreshPos() { Object().SetLocalPosition(data.shape == GridShape::Empty ? mEmptyPos : mOldPos); }

void GridAttr::RefreshMesh() {
  const bool solid = data.shape != GridShape::Empty;
  if (mCollider) mCollider->SetEnabled(solid);
  if (mTrigger) mTrigger->SetEnabled(solid);
  if (data.life > 0 && mRender) mRender->SetColor(Look());
  if (mLifeText) {
    // Token blocks show their hits left; a money block says what it pays.
    const bool dollar = data.shape == GridShape::Dollar;
    const bool counted = data.life > 0 && !dollar;
    mLifeText->SetEnabled(counted || dollar);
    if (counted) mLifeText->SetText(std::to_string(data.life));
    if (dollar) mLifeText->SetText("$");
  }
}

// Clears the last kind's particles before adding the new kind's, so they do not pile up. The blast
// effect is left alone: it has to outlive the change to empty that comes right after it starts.
void GridAttr::AddSpGridComment() {
  engine::App& app = GetApp();
  for (const char* name : {kBoomParticle, kSplitParticle})
    while (engine::GameObject* child = Object().FindChild(name)) {
      child->SetName("");  // freed at the frame's end; the name must not find it again
      app.Destroy(*child);
    }
  const GameResPool& pool = GameResPool::Get(app);
  if (data.shape == GridShape::Boom) {
    if (!Object().FindChild(kBoomEffect)) {
      engine::GameObject& effect = pool.MakeBoomEffect(Object());
      effect.SetName(kBoomEffect);
      effect.SetLocalPosition({0, 0, 0.2f});
      effect.SetActive(false);
    }
    engine::GameObject& particle = pool.MakeBoomParticle(Object());
    particle.SetName(kBoomParticle);
    particle.SetLocalPosition({0, 0, 0.087f});
    particle.SetLocalScale({0.25f, 0.25f, 0.25f});
  } else if (data.shape == GridShape::Split) {
    engine::GameObject& particle = pool.MakeSplitParticle(Object());
    particle.SetName(kSplitParticle);
    particle.SetLocalPosition({0, 0, 0.106f});
    particle.SetLocalScale({0.25f, 0.25f, 0.25f});
  }
}

// Unlike AddSpGridComment, this takes the blast effect too. Blanking the name lets a block made in
// the same frame build fresh decorations instead of finding ones about to go.
void GridAttr::ClearParticle() {
  for (const char* name : {kBoomEffect, kBoomParticle, kSplitParticle})
    if (engine::GameObject* child = Object().FindChild(name)) {
      child->SetName("");
      GetApp().Destroy(*child);
    }
}

void GridAttr::OnCollisionEnter(const engine::Collision& collision) {
  // The gate belongs to the cell, not the ball: a second ball within 0.2 s is ignored as well.
  if (!IsBall(collision.gameObject) || !triggerEnable) return;
  triggerEnable = false;
  GameTools::DelayToInvoke(*this, [this] { triggerEnable = true; }, kHitGate);
  OnResult();
}

// Two millisecond countdowns run while a ball stays. bloodGap runs out once to arm itself, then
// causes a hit every 300 ms; stayTime arms the same way, then adds a hit every 3000 ms, or on a
// stone gives pushes and hops instead.
void GridAttr::OnTriggerStay(engine::Collider& other) {
  if (!IsBall(&other.Object()) || data.life == 0) return;
  const int dt = static_cast<int>(engine::Clock::kFixedStep * 1000);
  if (data.isStartBlood) {
    data.bloodGap -= dt;
    if (data.bloodGap <= 0) {
      data.bloodGap = 300;
      OnResult();
    }
  } else {
    data.bloodGap -= dt;
    if (data.bloodGap <= 0) {
      data.isStartBlood = true;
      data.bloodGap = 300;
    }
  }
  if (!data.isStartStay) {
    data.stayTime -= dt;
    if (data.stayTime <= 0) {
      data.isStartStay = true;
      data.stayTime = 3000;
    }
  } else if (data.shape == GridShape::Stone) {
    // Toward the board's centre line, where no wall can hold the ball on the
    // stone; a ball wedged between a stone's end and a wall gets a hop each second.
    const float toward = mOldPos.x > 0 ? -1.0f : 1.0f;
    auto* body = other.AttachedRigidbody();
    if (body) body->AddForce({toward * kStoneNudge, 0, 0});
    // The arming step left 3000 ms on the timer, so the first hop comes that much later and the
    // following ones every 1000 ms.
    data.stayTime -= dt;
    if (data.stayTime <= 0) {
      data.stayTime = kStoneHopMilliseconds;
      if (body) body->AddImpulse({toward * kStoneHop.x, kStoneHop.y, 0});
    }
  } else {
    data.stayTime -= dt;
    if (data.stayTime <= 0) {
      data.stayTime = 3000;
      OnResult();
    }
  }
}

// Booking and pay come before SubLife, so both see the block as it was when struck.
void GridAttr::OnResult() {
  engine::App& app = GetApp();
  if (mRules) mRules->BookHit(*this);
  if (PlayerData::Account(app).vibration && vibrationEnable) {
    SoundManager::Get(app).PlayVibrate();
    if (data.shape == GridShape::Stone) vibrationEnable = false;
  }
  if (data.eventer == GridEvent::Coin || data.eventer == GridEvent::Dollar) {
    TriggerSubLifeAni();
    OnReward();
  }
  data.SubLife();
  if (data.life > 0) RefreshMesh();
  // The split and the blast need the block's decorations and shape, so they run before SetEmpty
  // changes the cell. For a boom block, spawning is then already stopped when its own cell joins
  // the empties.
  if (data.life == 0) {
    if (data.shape == GridShape::Split) {
      SplitGridEffect();
      ClearParticle();
    } else if (data.shape == GridShape::Boom) {
      BoomGridEffect();
    }
    if (mHost) mHost->SetEmpty(*this);
  }
}

void GridAttr::TriggerSubLifeAni() {
  if (!mPicture) return;
  auto& tweens = GetApp().Get<engine::TweenManager>();
  tweens.Kill(mPicture, false);
  mPicture->SetLocalScale(defaultScale);
  const engine::Vec3 scale = defaultScale;
  tweens.Scale(*mPicture, {defaultScale.x * 1.3f, defaultScale.y * 1.3f, defaultScale.z}, 0.1)
      .OnComplete([ref = engine::MakeRef(mPicture), scale] {
        if (engine::GameObject* o = ref.Get()) o->SetLocalScale(scale);
      });
}

void GridAttr::PayCoins(int amount) {
  if (mRules) mRules->PayCoins(*this, amount);
  SpawnRewardText("+" + std::to_string(amount), static_cast<int>(EffectEnum::CoinText), {0, kTextY, 0.24f});
}

void GridAttr::PayDollars(float amount) {
  if (mRules) mRules->PayDollars(*this, amount);
  SpawnRewardText("$+" + ShortDecimal(amount), static_cast<int>(EffectEnum::DollarText), {0, kTextY, 0.285f});
}

// A coin hit pays 5 times the skill multiplier, so a multiplier of 2 pays 10, and the same 10
// counts toward the next boom block. A money hit adds nothing to that progress.
void GridAttr::OnReward() {
  engine::App& app = GetApp();
  const SkillBuffs& skills = SkillBuffs::Get(app);
  if (data.eventer == GridEvent::Coin) {
    const int amount = skills.CoinUpBuffMultiple() * 5;
    SoundManager::Get(app).PlaySingle("coin", 0.5f);
    PayCoins(amount);
    if (mHost) mHost->AddBoomProcess(amount);
  } else if (data.eventer == GridEvent::Dollar) {
    SoundManager::Get(app).PlaySingle("dollar", 0.5f);
    PayDollars(static_cast<float>(skills.DollarUpBuffMultiple()) * 0.01f);
  }
  ShowHitParticle();
}

// Pays all remaining hits at once: a coin block with 3 left and a multiplier of 2 pays 3 × 2 × 5 =
// 30, with no boom progress added. Split and boom blocks keep their kind and lose only their
// decorations.
void GridAttr::KillByBoom() {
  engine::App& app = GetApp();
  const SkillBuffs& skills = SkillBuffs::Get(app);
  if (data.shape == GridShape::Coin) {
    PayCoins(data.life * skills.CoinUpBuffMultiple() * 5);
  } else if (data.shape == GridShape::Dollar) {
    SoundManager::Get(app).PlaySingle("dollar", 0.5f);
    PayDollars(static_cast<float>(data.life) * 0.01f * static_cast<float>(skills.DollarUpBuffMultiple()));
  }
  if (data.shape == GridShape::Coin || data.shape == GridShape::Dollar || data.shape == GridShape::Stone) {
    if (mRules) mRules->BookKill(*this);
    if (mHost) mHost->SetEmpty(*this);
  }
  ClearParticle();
}

// All three balls start at the block's position; only the sideways push, left, none or right,
// spreads them. Progress toward the next split block restarts here, when this one breaks.
void GridAttr::SplitGridEffect() {
  if (!mHost) return;
  const float pushes[] = {-0.2f, 0, 0.2f};
  for (float x : pushes) {
    BallAttr& ball = mHost->GetABall2Split();
    ball.Object().SetLocalScale({1, 1, 1});
    ball.Object().SetPosition(Object().Position());
    ball.Run();
    if (ball.rd) ball.rd->AddForce({x, 0.2f, 0});
  }
  mHost->ResetSplitPorcess();
}

// Spawning stops before the blast so that the emptied cells stay empty for the second the effect
// shows. After it, RestartSpawn fills the surplus and KillByBoom ends by removing the effect.
void GridAttr::BoomGridEffect() {
  engine::GameObject* effect = Object().FindChild(kBoomEffect);
  if (!effect || !mHost) return;
  effect->SetActive(true);
  mHost->StopSpawn();
  mHost->BoomByPosition(*this, row, colmn);
  GameTools::DelayToInvoke(
      *this,
      [this] {
        mHost->RestartSpawn();
        KillByBoom();
      },
      1.0);
}

// Row 1 gives -0.1 and row 5 gives -0.02, rising 0.02 a row; from row 6 on it is a fixed 0.05.
float GridAttr::EffectY() const { return row <= 5 ? static_cast<float>(row - 1) * 0.02f - 0.1f : 0.05f; }

void GridAttr::SpawnRewardText(const std::string& text, int effect, engine::Vec3 localPosition) {
  engine::App& app = GetApp();
  auto type = static_cast<EffectEnum>(effect);
  const GameResPool& pool = GameResPool::Get(app);
  EffectPoolManager& effects = EffectPoolManager::Get(app);
  // One text per cell at a time: a quick second hit replaces the first
  // instead of stacking on it.
  if (engine::GameObject* shown = mShownText.Get()) {
    app.Get<engine::TweenManager>().Kill(shown);
    // The old return timer must go too, or it would hand back a label that may by then be showing
    // another text.
    StopRoutine(mTextReturn);
    EffectPoolManager::Get(app).RecoverEffect(mShownTextType, *shown);
  }
  engine::GameObject& label = effects.GetEffect(type, type == EffectEnum::CoinText ? pool.CoinText() : pool.DollarText());
  if (auto* mesh = label.GetComponent<engine::TextMesh>()) mesh->SetText(text);
  label.SetParent(&Object(), false);
  label.SetLocalPosition(localPosition);
  // Rises a little while it shows; the pool puts it back at zero.
  app.Get<engine::TweenManager>().MoveLocal(label, localPosition + engine::Vec3{0, kTextRise, 0}, kTextSeconds);
  auto ref = engine::MakeRef(&label);
  mShownText = ref;
  mShownTextType = type;
  mTextReturn = GameTools::DelayToInvoke(
      *this,
      [this, &app, ref, type] {
        // Dropped before the label goes back, so the next hit does not try to return it a second
        // time.
        mShownText = {};
        if (engine::GameObject* o = ref.Get()) EffectPoolManager::Get(app).RecoverEffect(type, *o);
      },
      kTextSeconds);
}

// Unlike reward texts, hit effects may overlap: each has its own timer and Ref, and goes back
// under the type it was taken with.
void GridAttr::ShowHitParticle() {
  engine::App& app = GetApp();
  engine::GameObject& effect = EffectPoolManager::Get(app).GetEffect(EffectEnum::GridHit, GameResPool::Get(app).HitParticle());
  effect.SetParent(&Object(), false);
  effect.SetLocalPosition({0, EffectY(), 0.3f});
  auto ref = engine::MakeRef(&effect);
  GameTools::DelayToInvoke(
      *this,
      [&app, ref] {
        if (engine::GameObject* o = ref.Get()) EffectPoolManager::Get(app).RecoverEffect(EffectEnum::GridHit, *o);
      },
      kHitEffectSeconds);
}

void GridAttr::ShowSpawnParticle() {
  engine::App& app = GetApp();
  engine::GameObject& effect =
      EffectPoolManager::Get(app).GetEffect(EffectEnum::GridSpawn, GameResPool::Get(app).SpawnParticle());
  effect.SetParent(&Object(), false);
  effect.SetLocalPosition({0, EffectY(), 0.3f});
  auto ref = engine::MakeRef(&effect);
  GameTools::DelayToInvoke(
      *this,
      [&app, ref] {
        if (engine::GameObject* o = ref.Get()) EffectPoolManager::Get(app).RecoverEffect(EffectEnum::GridSpawn, *o);
      },
      kSpawnEffectSeconds);
}
