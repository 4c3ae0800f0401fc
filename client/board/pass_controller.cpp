/*
 * Keeps the rewards shown on the passes in step with their source and applies one when a ball
 * collects it. Without rules, the state machine's list goes into passItemList and from there into
 * curReward, which decides both picture and payout. A hit then pays, reports the collection, pulls
 * the list again and redraws that one pass. With rules set, pictures and hits go to PassRules
 * instead and curReward is not consulted. SetScene has to run before any refresh, since a pass
 * without an anchor is not drawn.
 */
#include "client/board/pass_controller.h"

#include "client/board/board_context.h"
#include "client/board/board_effects.h"
#include "client/board/game_res_pool.h"
#include "client/board/grid_controller.h"
#include "client/board/sound_manager.h"
#include "client/data/analytics.h"
#include "client/data/player_currency.h"
#include "client/data/player_data.h"
#include "client/framework/game_tools.h"
#include "client/app/t_logger.h"
#include "engine/app/app.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween_manager.h"

PassController& PassController::Get(engine::App& app) { return app.Get<PassController>(); }

// The anchors belong to the scene while this service belongs to the App, so they are kept as
// references and checked for null at each use. The trigger volume in `pass` is not kept.
void PassController::SetScene(std::array<PassView, kPasses> views) {
  for (int i = 0; i < kPasses; ++i) {
    mResPos[i] = engine::MakeRef(views[i].triggerResPos);
    mEff[i] = engine::MakeRef(views[i].triggerEff);
    mTipsPos[i] = engine::MakeRef(views[i].triggerTipsPos);
    mParticle[i] = engine::MakeRef(views[i].triggerParticle);
  }
}

// Every dollar amount counts, but of the coin rewards only 10000 and of the ball rewards only
// five; fruit and the two grid rewards fall to the default.
bool PassController::IsValuable(PassReward type) {
  switch (type) {
    case PassReward::Dollar0_5:
    case PassReward::Dollar1:
    case PassReward::Dollar2:
    case PassReward::Dollar3:
    case PassReward::Coin10000:
    case PassReward::Ball5:
      return true;
    default:
      return false;
  }
}

// The item's rewardType is cast directly, so its numbers have to agree with PassReward's.
TriggerReward PassController::FromItem(const economy::PassItem& item) {
  TriggerReward reward;
  reward.type = static_cast<PassReward>(item.rewardType);
  reward.value = reward.type == PassReward::Fruit ? item.fruitID : 0;
  return reward;
}

void PassController::UpdateItemList() {
  economy::StateMachine* sm = BoardContext::Get(mApp).Machine();
  passItemList = sm ? sm->GetPassSkills() : std::vector<economy::PassItem>{};
}

void PassController::RefreshAllFromServer() {
  UpdateItemList();
  // curReward ends up as long as the server's list, at most four entries, and HitReward ignores a
  // pass beyond its end. Each entry is pushed before RefreshSprite, which reads it.
  curReward.clear();
  for (int i = 0; i < kPasses && i < static_cast<int>(passItemList.size()); ++i) {
    curReward.push_back(FromItem(passItemList[i]));
    RefreshSprite(i);
  }
}

// Needs SetRules first; with no rules RefreshSprite would draw from curReward.
void PassController::RefreshAllFromRules() {
  for (int i = 0; i < kPasses; ++i) RefreshSprite(i);
}

void PassController::RefreshSprite(int i) {
  if (mRules) {
    engine::GameObject* anchor = i >= 0 && i < kPasses ? mResPos[i].Get() : nullptr;
    if (!anchor) return;
    // The old picture goes first, or the new one would be stacked on top of it. This branch
    // returns before the highlight is touched.
    GameTools::RemoveAllChildren(anchor);
    const PassRules::Look look = mRules->RewardLook(i);
    GameResPool::Get(mApp).MakePassPicture(look.icon, look.caption, *anchor);
    return;
  }
  if (i < 0 || i >= static_cast<int>(curReward.size())) return;
  engine::GameObject* anchor = mResPos[i].Get();
  if (!anchor) return;
  GameTools::RemoveAllChildren(anchor);
  const TriggerReward& reward = curReward[i];
  engine::GameObject& picture = GameResPool::Get(mApp).GetTriggerRes(reward.type, *anchor);
  if (reward.type == PassReward::Fruit)
    if (engine::GameObject* icon = picture.FindChild("Icon"))
      if (auto* mesh = icon->GetComponent<engine::TextMesh>()) mesh->SetText(GameResPool::FruitEmoji(reward.value));
  if (engine::GameObject* eff = mEff[i].Get()) eff->SetActive(IsValuable(reward.type));
}

void PassController::HitRuledReward(int i) {
  if (i < 0 || i >= kPasses) return;
  // Read before Collect, which already draws the next reward; read afterwards, the pop-up would
  // name the wrong one.
  const PassRules::Look collected = mRules->RewardLook(i);
  // When nothing was collected, the pass keeps its picture and there is no pop-up, sound or burst.
  if (!mRules->Collect(i)) return;
  Analytics::EventTrigger(mApp, "Reward_get");
  SoundManager::Get(mApp).PlayVibrate();
  RefreshSprite(i);
  ShowTips(i, collected.icon + " " + collected.caption);
  SoundManager::Get(mApp).PlaySingle("trigger_pass", 1);
  ShowTriggerParticle(i);
}

void PassController::HitReward(int index) {
  if (mRules) {
    HitRuledReward(index - 1);
    return;
  }
  // Passes count from 1 outside and from 0 in the arrays: index 3 uses entry 2, while
  // PassSkillCast below still gets 3.
  const int i = index - 1;
  if (i < 0 || i >= static_cast<int>(curReward.size())) return;
  // A copy, because RefreshPassByIndex overwrites the entry with the next reward before the pop-up
  // and the player's record use the collected type.
  const TriggerReward collected = curReward[i];
  // The server records a collection only while its jar queue holds a refill;
  // paying without that record would show money the next sync takes back.
  economy::StateMachine* sm = BoardContext::Get(mApp).Machine();
  if (!sm || sm->SnapShot().mJarReserve.empty()) {
    TLogger::Warning("HitReward: pass " + std::to_string(index) + " not collected, no jar refill");
    return;
  }
  Analytics::EventTrigger(mApp, "Reward_get");
  SoundManager::Get(mApp).PlayVibrate();
  auto payDollars = [this](float amount) {
    PlayerCurrency::AddDollar(mApp, amount, true);
    PlayerCurrency::InvokeFresh(mApp);
    BoardContext::Get(mApp).TriggerRate();
    BoardContext::Get(mApp).ShowBigWin(amount);
  };
  auto payCoins = [this](int amount) {
    PlayerCurrency::AddCoin(mApp, amount, true);
    PlayerCurrency::InvokeFresh(mApp);
  };
  switch (collected.type) {
    case PassReward::Fruit: PlayerData::Game(mApp).AddFruit(mApp, collected.value, 1); break;
    case PassReward::DollarGrid: GridController::Get(mApp).AddDollarGridByCount(5); break;
    case PassReward::RecoverGoldGrid: GridController::Get(mApp).RecoverGoldGrid(); break;
    case PassReward::Dollar0_5: payDollars(0.5f); break;
    case PassReward::Dollar1: payDollars(1); break;
    case PassReward::Dollar2: payDollars(2); break;
    case PassReward::Dollar3: payDollars(3); break;
    case PassReward::Coin500: payCoins(500); break;
    case PassReward::Coin1000: payCoins(1000); break;
    case PassReward::Coin2000: payCoins(2000); break;
    case PassReward::Coin5000: payCoins(5000); break;
    case PassReward::Coin10000: payCoins(10000); break;
    case PassReward::Ball1:
    case PassReward::Ball3:
    case PassReward::Ball5: break;  // the state machine adds the balls
  }
  // The order matters: the cast makes the state machine refill the pass, UpdateItemList fetches
  // the result, and only then can RefreshPassByIndex show the new reward. For the ball rewards the
  // cast is also the payout.
  sm->PassSkillCast(index);
  UpdateItemList();
  RefreshPassByIndex(i);
  ShowTriggerEffect(i, collected.type);
  PlayerData::Game(mApp).AddPassReward(mApp, static_cast<int>(collected.type));
  SoundManager::Get(mApp).PlaySingle("trigger_pass", 1);
  ShowTriggerParticle(i);
}

void PassController::RefreshPassByIndex(int i) {
  PlayerData::CheckNewDay(mApp);
  // With no item for the pass it keeps showing what it showed.
  if (i < 0 || i >= static_cast<int>(passItemList.size()) || i >= static_cast<int>(curReward.size())) return;
  curReward[i] = FromItem(passItemList[i]);
  RefreshSprite(i);
}

void PassController::ShowTriggerEffect(int i, PassReward type) { ShowTips(i, GameResPool::TriggerTipsText(type)); }

void PassController::ShowTips(int i, const std::string& value) {
  engine::GameObject* anchor = i >= 0 && i < kPasses ? mTipsPos[i].Get() : nullptr;
  if (!anchor) return;
  engine::GameObject& tips = anchor->CreateChild("TriggerTips");
  auto& text = tips.AddComponent<engine::TextMesh>();
  text.SetText(value);
  text.SetFontSize(0.16f);
  text.SetColor(engine::Color::Hex(0xFFE066));
  text.SetSortingOrder(20);
  auto& tweens = mApp.Get<engine::TweenManager>();
  tweens.MoveLocal(tips, {0, 0.45f, 0}, kTipsSeconds);
  // The callback holds a reference rather than the object itself, because the pop-up may already
  // be gone with its scene when the fade ends.
  tweens.Fade(text, 0, kTipsSeconds).OnComplete([&app = mApp, ref = engine::MakeRef(&tips)] {
    if (engine::GameObject* o = ref.Get()) app.Destroy(*o);
  });
}

void PassController::ShowTriggerParticle(int i) {
  engine::GameObject* particle = i >= 0 && i < kPasses ? mParticle[i].Get() : nullptr;
  if (!particle) return;
  if (auto* burst = particle->GetComponent<BurstEffect>()) burst->Play();
}
