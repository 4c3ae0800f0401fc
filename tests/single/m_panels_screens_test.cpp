// The single mode's panels in a real window under Xvfb (software renderer)
// over a plain background: the goal panel, the result panel with 0 to 3
// stars, the menu, the skin shop, the fruits and both leaderboards, and the
// goal and a result in Japanese and Russian. Each
// picture is checked for its elements and kept in the build tree's
// artifacts/ folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/data/data_manager.h"
#include "client/framework/panel_mgr.h"
#include "client/i18n/language_manager.h"
#include "client/single/m_game_data.h"
#include "client/single/m_pictures.h"
#include "client/single/panels/m_fruit_panel.h"
#include "client/single/panels/m_goal_panel.h"
#include "client/single/panels/m_menu_panel.h"
#include "client/single/panels/m_rank_panel.h"
#include "client/single/panels/m_shop_panel.h"
#include "client/single/panels/m_stage_result.h"
#include "client/ui/ui_kit.h"
#include "engine/render/render_service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/e2e/screen_checks.h"
#include "tests/single/m_panels_fixture.h"
#include "tests/support/real_window.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::GameObject;
using engine::Rect;
using screens::Describe;
using screens::Rgb;
using screens::Shot;

// All three channels lie far under the 200 that StarInk asks of red, so backdrop pixels inside a
// star slot never count as yellow.
constexpr engine::Color kBackground = engine::Color::Hex(0x1B2A4A);

/// The yellow of the star pictogram.
bool StarInk(Rgb c) { return c.r > 200 && c.g > 140 && c.b < 110; }

// Builds a windowed app with the single mode on it for each test. The tests then drive the game
// and the panels through direct calls instead of taps, let frames run until the panels have come
// in, and judge a photograph by the boxes of the elements on it.
class MPanelScreens : public testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp and keeps the test body from running, which matters because app,
    // mode and checks are still unset at this point.
    if (!pegtest::UseRealWindow()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    // A fixed seed starts each run from the same random state. The temporary folder's options are
    // made for tests in general, so headless has to be switched off on top of them.
    engine::AppOptions options = folder.AppOptions(/*seed=*/5);
    options.headless = false;
    app = std::make_unique<engine::App>(options);
    // Where the board will be: a plain backdrop under the panels.
    GameObject& backdrop = app->CreateObject("Backdrop");
    backdrop.AddComponent<engine::Canvas>().SetSortOrder(0);
    GameObject& fill = backdrop.CreateChild("Fill");
    engine::RectTransform::Of(fill).FillParent();
    fill.AddComponent<engine::Image>().SetColor(kBackground);
    // The panels have to be attached before the first frame, because that frame starts the stage
    // and the stage start opens the goal panel.
    mode = msingletest::BuildSingleMode(*app);
    checks = std::make_unique<screens::ScreenChecks>(*app);
    app->Frame(0.1);  // the first stage starts
  }

  MPanels& Panels() { return *mode.panels; }
  MGameController& Game() { return *mode.game; }

  /// `seconds` of game time in frames of a tenth of a second, every one drawn.
  void Run(double seconds) {
    // The tenths add up in floating point: eight of them come to slightly less than 0.8, so
    // Run(0.8) draws nine frames, while Run(0.5) draws five. Waits are therefore minimums, not
    // exact times.
    for (double t = 0; t < seconds; t += 0.1) app->Frame(0.1);
  }
  void Open(PanelBase& panel) {
    PanelMgr::OpenPanel(panel);
    Run(0.8);
  }
  void Hide(PanelBase& panel) {
    PanelMgr::HidePanel(panel);
    Run(0.5);
  }
  // Plays a stage to its end without a board. Hits and points must come first, because the
  // RecoverBall call that brings diedBalls up to maxBalls ends the stage and fixes its result. The
  // closing Run lets the result panel come in before it is photographed.
  void FinishStage(int goalBlocks, int score) {
    for (int i = 0; i < goalBlocks; ++i) Game().HitGrid(Game().currentShape);
    Game().AddStageScore(score);
    Game().SetCurrentBall(0);
    while (Game().diedBalls < Game().maxBalls) Game().RecoverBall();
    Run(0.8);
  }
  // For texts that a panel does not offer as a field, such as "Title" and "Hint". Gives null both
  // when no descendant has the name and when the one found carries no Text.
  static const engine::Text* Find(const PanelBase& panel, const std::string& name) {
    GameObject* object = panel.Object().FindInDescendants(name);
    return object ? object->GetComponent<engine::Text>() : nullptr;
  }
  /// The result shows the star pictogram in exactly its first `stars` slots.
  void ExpectStars(const Shot& shot, const MStageResult& result, int stars) {
    for (int i = 0; i < 3; ++i) {
      // The star's parent is measured, not the star itself, so a shown and a hidden star are
      // judged over the same slot.
      const Rect slot = checks->Box(*result.stars[static_cast<std::size_t>(i)]->Parent());
      // The two limits leave a wide gap: a count from 50 to 1500 fails whether or not the star was
      // expected, so a half-drawn star cannot pass as either.
      const int yellow = shot.Count(slot, StarInk);
      if (i < stars)
        EXPECT_GT(yellow, 1500) << "star " << i + 1 << " missing in " << Describe(slot);
      else
        EXPECT_LT(yellow, 50) << "star " << i + 1 << " shown in " << Describe(slot);
    }
  }

  // The order of these members matters. They are destroyed from the last to the first, so the
  // checks go before the app they refer to, and the app before the folder its options came from.
  pegtest::TempFolder folder;
  std::unique_ptr<engine::App> app;
  msingletest::SingleMode mode;
  std::unique_ptr<screens::ScreenChecks> checks;
};

// One game runs through all four results. The failed stage leads back to stage 1, and the three
// successes then lead on from there, so each block has to leave the goal panel closed for the
// next.
TEST_F(MPanelScreens, TheGoalPanelAndTheResultWithNoneToThreeStars) {
  {
    SCOPED_TRACE("single_goal.png");
    // About one second has passed since the stage began, well inside the three seconds after which
    // the goal panel hides itself.
    Run(0.8);
    MGoalPanel& goal = *Panels().goal;
    ASSERT_TRUE(goal.isShow);
    Shot shot = checks->Photograph("single_goal.png");
    checks->ExpectDrawn(shot, Find(goal, "Title"));
    checks->ExpectDrawn(shot, goal.stageLabel);
    checks->ExpectDrawn(shot, goal.goalLabel);
    checks->ExpectDrawn(shot, goal.countLabel);
    checks->ExpectFilled(shot, goal.goalPicture->Object(), Rgb::Of(MPictures::GridColour(Game().currentShape)));
    goal.Close();
    Run(0.5);
  }
  {
    SCOPED_TRACE("single_result_0.png");
    // Five of the eight goal blocks are too few, so the 3000 points earn no star and the fail
    // panel opens instead of the success panel.
    FinishStage(5, 3000);
    MStageResult& fail = *Panels().fail;
    ASSERT_TRUE(fail.isShow);
    Shot shot = checks->Photograph("single_result_0.png");
    checks->ExpectDrawn(shot, Find(fail, "Title"));
    checks->ExpectDrawn(shot, fail.goalLabel);
    EXPECT_EQ(fail.goalLabel->GetText(), "5/8");
    // Relies on currentShape still being the failed stage's colour, so this check has to come
    // before the panel is closed.
    checks->ExpectFilled(shot, fail.goalPicture->Object(), Rgb::Of(MPictures::GridColour(Game().currentShape)));
    checks->ExpectDrawn(shot, Find(fail, "Hint"));
    ExpectStars(shot, fail, 0);
    fail.Close();  // back to stage 1, whose goal opens
    Run(0.5);
    Panels().goal->Close();
    Run(0.5);
  }
  // Score and expected stars. Clearing all 8 blocks gives the first star even with 0 points; 5000
  // points add the second and 10000 the third.
  const std::pair<int, int> results[] = {{0, 1}, {5000, 2}, {10000, 3}};
  for (auto [score, stars] : results) {
    const std::string name = "single_result_" + std::to_string(stars) + ".png";
    SCOPED_TRACE(name);
    FinishStage(8, score);
    MStageResult& success = *Panels().success;
    ASSERT_TRUE(success.isShow);
    Shot shot = checks->Photograph(name);
    checks->ExpectDrawn(shot, Find(success, "Title"));
    checks->ExpectDrawn(shot, success.stageLabel);
    checks->ExpectDrawn(shot, success.scoreLabel);
    ExpectStars(shot, success, stars);
    success.Close();  // the next stage, whose goal opens
    Run(0.5);
    Panels().goal->Close();
    Run(0.5);
  }
}

TEST_F(MPanelScreens, TheMenuTheShopTheFruitsAndTheLeaderboards) {
  Panels().goal->Close();
  Run(0.5);
  // Skins 1 and 5 bought, 5 in use; fruits for the price of skin 3.
  MGameData::ShopBallBuy(*app, 0);
  // The store counts skins from 0 while the shop's Select counts from 1: index 4 here is skin 5,
  // and Select(3) below is the skin at index 2.
  MGameData::ShopBallBuy(*app, 4);
  MGameData::SetUserUseBallIndex(*app, 4);
  MGameData::AddFruitByIndex(*app, MPictures::kBallSkins[2].fruitIndex, 2);
  MGameData::AddFruitByIndex(*app, 1, 3);
  MGameData::SetPlayerHighScore(*app, 12500);
  // The star total is written straight to its stored key, which saves playing the stages that
  // would earn it.
  DataManager::SetInt(*app, "mj_player_all_stars", 42);
  {
    SCOPED_TRACE("single_menu.png");
    MMenuPanel& menu = *Panels().menu;
    Panels().OpenMenu();
    Run(0.8);
    Shot shot = checks->Photograph("single_menu.png");
    checks->ExpectDrawn(shot, Find(menu, "Title"));
    for (GameObject* button : {menu.shopBtn, menu.fruitsBtn, menu.rankBtn, menu.settingsBtn, menu.contactBtn}) {
      checks->ExpectFilled(shot, *button, Rgb::Of(ui_kit::kSecondary));
      checks->ExpectDrawn(shot, button->FindChild("Text")->GetComponent<engine::Text>());
    }
    checks->ExpectDrawn(shot, menu.userLabel, 15);
    checks->ExpectDrawn(shot, menu.versionLabel, 10);
    Hide(menu);
  }
  {
    SCOPED_TRACE("single_shop.png");
    MShopPanel& shop = *Panels().shop;
    Open(shop);
    shop.Select(3);
    Run(0.2);
    Shot shot = checks->Photograph("single_shop.png");
    checks->ExpectDrawn(shot, Find(shop, "Title"));
    for (int i = 0; i < MShopPanel::kSkins; ++i)
      checks->ExpectFilled(shot, *shop.tiles[static_cast<std::size_t>(i)]->FindChild("Ball"),
                   Rgb::Of(MPictures::kBallSkins[static_cast<std::size_t>(i)].colour));
    // Skin 1 was bought above, so its lock is gone. Skin 3 is merely affordable and stays locked
    // until it is paid for.
    EXPECT_FALSE(shop.locks[0]->ActiveSelf());
    EXPECT_TRUE(shop.locks[2]->ActiveSelf());
    checks->ExpectFilled(shot, *shop.inUseTag, Rgb::Of(ui_kit::kPrimary));
    checks->ExpectDrawn(shot, shop.nameLabel, 15);
    checks->ExpectDrawn(shot, shop.priceLabel, 15);
    checks->ExpectFilled(shot, *shop.buyBtn, Rgb::Of(ui_kit::kPrimary));
    Hide(shop);
  }
  {
    SCOPED_TRACE("single_fruits.png");
    MFruitPanel& fruit = *Panels().fruit;
    Panels().OpenFruits();
    Run(0.8);
    Shot shot = checks->Photograph("single_fruits.png");
    checks->ExpectDrawn(shot, fruit.header);
    // The header counts kinds, not pieces: two of one fruit and three of another make 2 of 25.
    EXPECT_EQ(fruit.header->GetText(), "2/25");
    const Rgb slotColour = Rgb::Of(ui_kit::kCardLine);
    for (int id : {1, 2, 16}) {
      const Rect box = checks->Box(*fruit.slots[static_cast<std::size_t>(id - 1)]);
      // Counts the pixels that clearly differ from the slot's own colour. An unowned fruit may
      // still have some, since its slot carries the count "0", hence a limit of 200 and not zero.
      const int coloured = shot.Count(box, [&](Rgb c) { return c.Distance(slotColour) > 60; });
      if (MGameData::GetFruit(*app, id) > 0)
        EXPECT_GT(coloured, 400) << "fruit " << id << " not shown";
      else
        EXPECT_LT(coloured, 200) << "fruit " << id << " shown without being owned";
    }
    Hide(fruit);
  }
  MRankPanel& rank = *Panels().rank;
  for (auto [board, name] : {std::pair{MGameData::kScoreBoard, "single_rank_score.png"},
                             std::pair{MGameData::kStarBoard, "single_rank_stars.png"}}) {
    SCOPED_TRACE(name);
    // The panel opens on the score board. For the stars it stays open and just changes boards, so
    // the second picture also covers the switch.
    if (board == MGameData::kScoreBoard)
      Open(rank);
    else
      rank.ShowBoard(board);
    Run(0.2);
    Shot shot = checks->Photograph(name);
    checks->ExpectDrawn(shot, Find(rank, "Title"));
    checks->ExpectFilled(shot, board == MGameData::kScoreBoard ? *rank.scoreTab : *rank.starTab, Rgb::Of(ui_kit::kPrimary));
    for (int i = 0; i < MRankPanel::kRows; ++i) {
      const MRankItem& row = rank.rows[static_cast<std::size_t>(i)];
      checks->ExpectDrawn(shot, row.name, 15);
      checks->ExpectDrawn(shot, row.value, 10);
      // The first three places are marked by their row colour and have no number to look for;
      // numbers begin with the fourth row.
      if (i < 3)
        checks->ExpectFilled(shot, *row.root, Rgb::Of(MPictures::kRankTop[static_cast<std::size_t>(i)]));
      else
        checks->ExpectDrawn(shot, row.number, 8);
    }
    checks->ExpectDrawn(shot, rank.ownRow.number, 8);
    checks->ExpectDrawn(shot, rank.ownRow.name, 15);
  }
}

TEST_F(MPanelScreens, TheGoalAndTheResultInJapaneseAndRussian) {
  const std::pair<Language, const char*> languages[] = {{Language::JP, "ja"}, {Language::RUS, "ru"}};
  for (auto [language, tag] : languages) {
    SCOPED_TRACE(tag);
    LanguageManager::Apply(*app, language);
    MGoalPanel& goal = *Panels().goal;
    goal.Close();
    Run(0.5);
    // Shown again after the language change so that its texts are filled in the new language.
    // Stage 12 and the colour are given to the panel alone; the game itself stays on its own
    // stage.
    goal.Show(12, MGridShape::GridP);
    Run(0.8);
    Shot shot = checks->Photograph(std::string("single_goal_") + tag + ".png");
    for (const engine::Text* text : std::initializer_list<const engine::Text*>{Find(goal, "Title"), goal.stageLabel, goal.goalLabel, Find(goal, "Hint")}) {
      // Text keys begin with "string_", so finding that in a label means a key was shown in place
      // of its translation.
      EXPECT_EQ(text->GetText().find("string_"), std::string::npos) << text->GetText();
      checks->ExpectDrawn(shot, text, 20);
    }
    // The number of blocks is put into the translated sentence, and a translation that lost its
    // place for it would still look well drawn.
    EXPECT_NE(goal.goalLabel->GetText().find('8'), std::string::npos) << goal.goalLabel->GetText();
    goal.Close();
    Run(0.5);
    FinishStage(8, 6000);
    MStageResult& success = *Panels().success;
    ASSERT_TRUE(success.isShow);
    shot = checks->Photograph(std::string("single_result_") + tag + ".png");
    for (const engine::Text* text : std::initializer_list<const engine::Text*>{Find(success, "Title"), success.stageLabel, Find(success, "Hint")})
      checks->ExpectDrawn(shot, text, 20);
    // 6000 points lie between the 5000 for two stars and the 10000 for three.
    ExpectStars(shot, success, 2);
    success.Close();
    Run(0.5);
  }
}

}  // namespace
