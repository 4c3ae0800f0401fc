/*
 * Checks the shared sound and effect services and the HUD labels on a board that has been built
 * and entered. A sound request goes through SoundManager to the audio service's record; an effect
 * goes from the pool to its user and back, and is built by a template when none is idle. The HUD
 * test changes the currency and reads the labels after a refresh. The tests use BoardTest
 * directly, so Start has to run before the board is touched.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "client/board/board_hud.h"
#include "client/board/effect_pool_manager.h"
#include "client/board/game_res_pool.h"
#include "client/board/sound_manager.h"
#include "client/data/player_currency.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "tests/board/board_fixture.h"

namespace {

using boardtest::Board;
using boardtest::BoardTest;

TEST_F(BoardTest, CoinPlaysOneOfThreeClipsAndNothingPlaysWithAudioOff) {
  Start(Board(5));
  auto& audio = app.Get<engine::AudioService>();
  audio.ClearPlayed();
  // Thirty plays make a missing clip very unlikely: if the three were equally likely, about 1 run
  // in 64,000 would miss one.
  for (int i = 0; i < 30; ++i) SoundManager::Get(app).PlaySingle("coin", 0.5f);
  std::set<std::string> names;
  for (const auto& p : audio.Played()) names.insert(p.name);
  EXPECT_EQ(names, (std::set<std::string>{"coin1", "coin2", "coin3"}));

  for (const char* clip : {"dollar", "slots_pass", "trigger_pass", "trigger_wall", "slots_start", "slots_reward"})
    EXPECT_TRUE(GameResPool::Get(app).GetAduioByName(clip).has_value()) << clip;
  // An unknown name gives an empty result, so callers can test for it.
  EXPECT_FALSE(GameResPool::Get(app).GetAduioByName("no_such_clip").has_value());

  PlayerData::Account(app).audio = false;
  audio.ClearPlayed();
  SoundManager::Get(app).PlaySingle("dollar", 1);
  EXPECT_TRUE(audio.Played().empty());
}

TEST_F(BoardTest, EffectsAreReusedAndAnEffectReturnedTwiceIsPooledOnce) {
  Start(Board(5));
  EffectPoolManager& pool = EffectPoolManager::Get(app);
  int made = 0;
  // Counts how many effects are really built, which tells reuse from creation.
  EffectTemplate make = [&made](engine::App& a) -> engine::GameObject& {
    ++made;
    return a.CreateObject("Effect");
  };
  engine::GameObject& first = pool.GetEffect(EffectEnum::GridHit, make);
  pool.RecoverEffect(EffectEnum::GridHit, first);
  // If the second return were pooled too, the next two requests would both get `first`, and two
  // users would share one object.
  pool.RecoverEffect(EffectEnum::GridHit, first);
  EXPECT_FALSE(first.ActiveSelf());
  EXPECT_EQ(pool.IdleCount(EffectEnum::GridHit), 1);
  EXPECT_EQ(&pool.GetEffect(EffectEnum::GridHit, make), &first);
  EXPECT_TRUE(first.ActiveSelf());
  // `first` is in use again and nothing is idle, so the template runs a second time.
  EXPECT_NE(&pool.GetEffect(EffectEnum::GridHit, make), &first);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(pool.IdleCount(EffectEnum::CoinText), 0);
}

TEST_F(BoardTest, HitTextsComeFromThePoolOnceItIsWarm) {
  Start(Board(5));
  Cell(1, 1).OnResult();
  app.Advance(2.1);  // the text and the hit effect are back in the pool
  const int texts = EffectPoolManager::Get(app).IdleCount(EffectEnum::CoinText);
  const int hits = EffectPoolManager::Get(app).IdleCount(EffectEnum::GridHit);
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(hits, 1);
  // A different cell takes the idle pair, bringing both counts from 1 to 0, so the pool is shared
  // between cells.
  Cell(1, 2).OnResult();
  EXPECT_EQ(EffectPoolManager::Get(app).IdleCount(EffectEnum::CoinText), 0);
  EXPECT_EQ(EffectPoolManager::Get(app).IdleCount(EffectEnum::GridHit), 0);
}

TEST_F(BoardTest, TheHudRedrawsOnTheRefreshEvents) {
  Start(Board(5));
  auto* hud = app.Scenes().Find("MainCanvas")->FindInDescendants("Hud")->GetComponent<BoardHud>();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->CoinText()->GetText(), "🪙 0");
  PlayerCurrency::AddCoin(app, 1234);
  PlayerCurrency::AddDollar(app, 2.5f);
  PlayerCurrency::InvokeFresh(app);
  // No frame is advanced before reading, so the labels must be rewritten within the refresh call
  // itself.
  EXPECT_EQ(hud->CoinText()->GetText(), "🪙 1,234");
  EXPECT_EQ(hud->DollarText()->GetText(), "$2.50");
  // Only the start is compared, leaving room for text after the count.
  EXPECT_THAT(hud->BallText()->GetText(), testing::StartsWith("⚪ 30"));
}

}  // namespace
