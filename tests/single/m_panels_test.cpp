// The single mode's panels on a headless App with virtual time: the goal and
// result panels around a stage, the menu's doors and mail, the skin shop
// paid in fruits, the fruit collection and the leaderboard.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/app/game_device_info.h"
#include "client/board/game_res_pool.h"
#include "client/data/data_manager.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/toast.h"
#include "client/framework/u_check_box.h"
#include "client/net/url_escape.h"
#include "client/single/m_game_data.h"
#include "client/single/m_pictures.h"
#include "client/single/panels/m_fruit_panel.h"
#include "client/single/panels/m_goal_panel.h"
#include "client/single/panels/m_menu_panel.h"
#include "client/single/panels/m_rank_panel.h"
#include "client/single/panels/m_shop_panel.h"
#include "client/single/panels/m_stage_result.h"
#include "client/ui/language_panel.h"
#include "client/ui/settings_panel.h"
#include "engine/device/device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/single/m_panels_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/text_fit.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the single mode without a window, on time that moves only when a test advances it. Tests
// can therefore add up exact seconds; note that Tap, Open and DismissGoal each spend 0.7 s in
// Settle, which counts towards the panels' own timers.
class MPanelsTest : public ::testing::Test {
 protected:
  MPanelsTest() : mode(msingletest::BuildSingleMode(app)) {
    app.AdvanceFrames(1);  // the stage last started begins
    Settle();
  }

  MPanels& Panels() { return *mode.panels; }
  MGameController& Game() { return *mode.game; }

  /// Lets pop-ins end and the tap debounce pass.
  void Settle() { app.Advance(0.7); }
  // Taps the middle of the object: a box at (100, 200) sized 60 by 40 is hit at (130, 220) on the
  // canvas, which CanvasFit then turns into a point on the surface. The tap goes through the real
  // input, so a panel lying on top would take it instead.
  void Tap(engine::GameObject& object) {
    engine::Rect r = engine::RectTransform::Of(object).CanvasRect();
    app.GetInput().InjectTap(engine::CanvasFit::For(app.ScreenSize()).ToSurface({r.x + r.w / 2, r.y + r.h / 2}));
    app.AdvanceFrames(1);
    Settle();
  }
  void Open(PanelBase& panel) {
    PanelMgr::OpenPanel(panel);
    Settle();
  }
  /// The goal panel of the stage start gone, so the other panels take the taps.
  void DismissGoal() {
    Panels().goal->Close();
    Settle();
  }
  // Gives the text of the toast on show, or "" when none is. An expected "" thus means that no
  // message is up.
  std::string Toast() {
    engine::GameObject& bubble = Panels().toast->Object();
    // The leading :: is needed because this method's name hides the Toast class inside the
    // fixture.
    return bubble.ActiveInHierarchy() ? bubble.FindChild(::Toast::kTextName)->GetComponent<engine::Text>()->GetText()
                                      : "";
  }
  /// The stage ends with `goalBlocks` goal blocks cleared and `score` points.
  void FinishStage(int goalBlocks, int score) {
    for (int i = 0; i < goalBlocks; ++i) Game().HitGrid(Game().currentShape);
    Game().AddStageScore(score);
    Game().SetCurrentBall(0);
    while (Game().diedBalls < Game().maxBalls) Game().RecoverBall();
  }

  // Members are built in this order, and each needs the one before: the app takes its options from
  // the folder, and the mode is built on the app in the constructor's initializer list.
  pegtest::TempFolder dir;
  engine::App app{dir.AppOptions()};
  msingletest::SingleMode mode;
};

TEST_F(MPanelsTest, TheGoalPanelShowsTheStageAndItsColourAndHidesItselfAfterThreeSeconds) {
  MGoalPanel& goal = *Panels().goal;
  ASSERT_TRUE(goal.isShow) << "the first stage opens its goal";
  EXPECT_EQ(goal.stageLabel->GetText(), "STAGE 1");
  EXPECT_EQ(goal.goalLabel->GetText(), "Clear 8 " + std::string(ColourWord(Game().currentShape)) + " blocks");
  EXPECT_EQ(goal.countLabel->GetText(), "X8");
  EXPECT_EQ(goal.goalPicture->GetColor(), MPictures::GridColour(Game().currentShape));
  app.Advance(2.0);  // 2.7 s since the start
  EXPECT_TRUE(goal.isShow);
  // 2.7 s and 0.4 s make 3.1 s, just past the three seconds.
  app.Advance(0.4);
  EXPECT_FALSE(goal.isShow);
}

TEST_F(MPanelsTest, EveryGoalColourHasItsOwnLine) {
  struct Case {
    MGridShape goal;
    const char* line;
  };
  const Case cases[] = {{MGridShape::GridB, "Clear 8 blue blocks"},
                        {MGridShape::GridG, "Clear 8 green blocks"},
                        {MGridShape::GridP, "Clear 8 purple blocks"},
                        {MGridShape::GridR, "Clear 8 red blocks"},
                        {MGridShape::GridY, "Clear 8 yellow blocks"}};
  MGoalPanel& goal = *Panels().goal;
  for (const Case& c : cases) {
    // Closed first so that each colour is set by a fresh opening. Show is called on the panel
    // directly, so stage 4 comes from the argument while the game stays on stage 1.
    goal.Close();
    Settle();
    goal.Show(4, c.goal);
    EXPECT_EQ(goal.goalLabel->GetText(), c.line);
    EXPECT_EQ(goal.goalPicture->GetColor(), MPictures::GridColour(c.goal));
    EXPECT_EQ(goal.stageLabel->GetText(), "STAGE 4");
  }
}

TEST_F(MPanelsTest, ATapHidesTheGoalPanelAtOnce) {
  Tap(Panels().goal->Object());
  EXPECT_FALSE(Panels().goal->isShow);
  EXPECT_EQ(Game().stage, 1) << "closing the goal starts nothing new";
}

TEST_F(MPanelsTest, AStageWithStarsShowsThemAndLeadsToTheNextStage) {
  struct Case {
    int goalBlocks, score, stars;
  };
  // 4999 and 5000 are the two sides of the second star's limit. Nine blocks, one more than the
  // goal, still count as a cleared stage, and 10000 points are the least tried here for three
  // stars.
  for (const Case c : {Case{8, 4999, 1}, Case{8, 5000, 2}, Case{9, 10000, 3}}) {
    SCOPED_TRACE(c.stars);
    // Kept before the stage ends, because the result's closing moves the game on, and both the
    // label and the next stage are checked against it.
    const int stage = Game().stage;
    DismissGoal();
    FinishStage(c.goalBlocks, c.score);
    MStageResult& success = *Panels().success;
    ASSERT_TRUE(success.isShow);
    EXPECT_FALSE(Panels().fail->isShow);
    EXPECT_EQ(success.ShownStars(), c.stars);
    // The label shows this stage's points alone: the second pass must read 5000, not 9999 with the
    // first pass added.
    EXPECT_EQ(success.scoreLabel->GetText(), std::to_string(c.score));
    EXPECT_EQ(success.stageLabel->GetText(), "STAGE " + std::to_string(stage));
    app.Advance(3.1);  // no tap: it closes by itself
    EXPECT_FALSE(success.isShow);
    EXPECT_EQ(Game().stage, stage + 1);
    EXPECT_TRUE(Panels().goal->isShow) << "the next stage shows its goal";
    // The stored progress has to move together with the running game, so that a restart goes on
    // from the new stage.
    EXPECT_EQ(MGameData::GetPlayerstage(app), stage + 1);
  }
}

TEST_F(MPanelsTest, TheResultIgnoresTapsForASecondThenATapMovesOn) {
  DismissGoal();
  FinishStage(8, 0);
  MStageResult& success = *Panels().success;
  // This tap falls within the first second and is ignored, but its Settle still moves the clock on
  // by 0.7 s.
  Tap(success.Object());  // at once
  EXPECT_TRUE(success.isShow);
  EXPECT_EQ(Game().stage, 1);
  app.Advance(0.4);
  Tap(success.Object());  // 1.1 s after opening
  EXPECT_FALSE(success.isShow);
  EXPECT_EQ(Game().stage, 2);
}

TEST_F(MPanelsTest, AStageWithoutAStarShowsTheGoalClearedAndGoesBackToStageOne) {
  // Starts at stage 5 so that going back to stage 1 can be told from staying where the game was.
  Game().StartGame(5);
  DismissGoal();
  // Read before the stage ends, so that the comparison does not depend on what the game holds
  // afterwards.
  const MGridShape goal = Game().currentShape;
  // 12000 points would be worth three stars, but with 7 of the 8 blocks cleared the stage gives
  // none.
  FinishStage(7, 12000);
  MStageResult& fail = *Panels().fail;
  ASSERT_TRUE(fail.isShow);
  EXPECT_FALSE(Panels().success->isShow);
  EXPECT_EQ(fail.goalLabel->GetText(), "7/8");
  EXPECT_EQ(fail.goalPicture->GetColor(), MPictures::GridColour(goal));
  EXPECT_EQ(fail.ShownStars(), 0);
  EXPECT_EQ(fail.stageLabel->GetText(), "STAGE 5");
  Tap(fail.Object());
  EXPECT_TRUE(fail.isShow) << "within the first second";
  // The ignored tap used 0.7 s, so the next one comes at about 1.7 s, past the first second in
  // which taps do nothing.
  app.Advance(1.0);
  Tap(fail.Object());
  EXPECT_FALSE(fail.isShow);
  EXPECT_EQ(Game().stage, 1);
  EXPECT_EQ(MGameData::GetPlayerstage(app), 1);
}

TEST_F(MPanelsTest, TheMenuShowsTheVersionAndIdAndOpensEveryDoor) {
  DismissGoal();
  // Set before the menu opens, so that the label is filled from a known number.
  app.Get<engine::Device>().SetVersionCode(42);
  MMenuPanel& menu = *Panels().menu;
  Panels().OpenMenu();
  Settle();
  EXPECT_EQ(menu.versionLabel->GetText(), "v42");
  EXPECT_EQ(menu.userLabel->GetText(), "ID:" + MGameData::GetUserId(app));
  EXPECT_EQ(MGameData::GetUserId(app).size(), 6u);
  struct Door {
    engine::GameObject* button;
    PanelBase* opens;
  };
  for (Door door : {Door{menu.shopBtn, Panels().shop}, Door{menu.fruitsBtn, Panels().fruit},
                    Door{menu.rankBtn, Panels().rank}, Door{menu.settingsBtn, Panels().settings}}) {
    SCOPED_TRACE(door.button->Name());
    Tap(*door.button);
    EXPECT_TRUE(door.opens->isShow);
    // The opened panel has to go before the next pass, or it would lie over the menu and take the
    // tap meant for the next button.
    PanelMgr::HidePanel(*door.opens);
    Settle();
  }
  Tap(*menu.backBtn);
  EXPECT_FALSE(menu.isShow);
}

TEST_F(MPanelsTest, TheContactButtonOpensTheSupportMailWithEveryPartEscaped) {
  DismissGoal();
  app.Get<engine::Device>().SetVersionCode(42);
  Panels().OpenMenu();
  Settle();
  Tap(*Panels().menu->contactBtn);
  // The device name depends on where the test runs, so it is read and escaped here instead of
  // being written out.
  const std::string device = net::PercentEncode(GameDeviceInfo::Get(app).DeviceName);
  // ElementsAre also demands that exactly one address was opened. In it %40 is the @ sign, %20 a
  // space, %3A a colon and %0D%0A a line break; the ? and & that divide the parts stay unescaped.
  EXPECT_THAT(app.Get<engine::Device>().OpenedUrls(),
              ElementsAre("mailto:help%40glimmer.test?subject=Hello%20Glimmerball%28ios%29&body=Device%3A" + device +
                          "%0D%0ASystem%3A42%0D%0A"));
}

TEST_F(MPanelsTest, TheSettingsAreThePlayersOwnAndTheirLanguagesOpenFromThem) {
  DismissGoal();
  // Sets a known start, since the tap below is on the switch's "on" side and is expected to turn
  // the sound off.
  PlayerData::Account(app).audio = true;
  Open(*Panels().settings);
  SettingsPanel& settings = *Panels().settings;
  Tap(*settings.soundSwitch->on);
  EXPECT_FALSE(PlayerData::Account(app).audio);
  Tap(*settings.languageBtn);
  EXPECT_TRUE(Panels().languages->isShow);
}

// Starts each test with the shop open and the goal panel out of the way. The base fixture has
// already been built when this constructor runs, and the shop reference is bound before its body.
class MShopTest : public MPanelsTest {
 protected:
  MShopTest() {
    DismissGoal();
    Open(shop);
  }
  // Takes the skin's number as the shop counts it, from 1: Skin(3) is the entry at index 2, which
  // is also the 2 in the stored key and in tiles[2].
  const MPictures::MBallSkin& Skin(int k) { return MPictures::kBallSkins[static_cast<std::size_t>(k - 1)]; }
  MShopPanel& shop = *Panels().shop;
};

TEST_F(MShopTest, BuyingASkinTakesItsFruitsOnlyWhenThereAreEnough) {
  struct Case {
    int owned;
    bool bought;
    int left;
    const char* toast;
  };
  const MPictures::MBallSkin& skin = Skin(3);
  // One fruit short is refused and costs nothing, the exact price leaves 0, and two more than the
  // price leave 2.
  const Case cases[] = {{skin.fruitCount - 1, false, skin.fruitCount - 1, "The required fruit is not enough"},
                        {skin.fruitCount, true, 0, ""},
                        {skin.fruitCount + 2, true, 2, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owned);
    // Makes the skin unbought again, since the passes share one store and the second pass buys it.
    DataManager::SetInt(app, "mj_ball_skin_2", -1);
    DataManager::SetInt(app, "mj_user_fruit_" + std::to_string(skin.fruitIndex), c.owned);
    // A copy, not a reference, so that the comparison at the end of the pass would notice a change
    // to the live record.
    const PlayerData mainRecord = PlayerData::Instance(app);
    // The store was changed behind the open panel's back, so the locks and the price have to be
    // read again before the tap.
    shop.Refresh();
    Tap(*shop.tiles[2]);
    EXPECT_EQ(shop.Selected(), 3);
    ASSERT_TRUE(shop.buyBtn->ActiveSelf());
    EXPECT_EQ(shop.priceLabel->GetText(), std::to_string(c.owned) + "/" + std::to_string(skin.fruitCount));
    Tap(*shop.buyBtn);
    EXPECT_EQ(MGameData::IsBallSkinBought(app, 2), c.bought);
    EXPECT_EQ(MGameData::GetFruit(app, skin.fruitIndex), c.left);
    EXPECT_EQ(Toast(), c.toast);
    EXPECT_EQ(shop.locks[2]->ActiveSelf(), !c.bought);
    EXPECT_EQ(shop.applyBtn->ActiveSelf(), c.bought);
    EXPECT_EQ(shop.buyBtn->ActiveSelf(), !c.bought);
    EXPECT_TRUE(PlayerData::Instance(app) == mainRecord) << "the main mode's record is not the shop's to touch";
    // The toast stays for 2 s. Without this wait the refusal of the first case could still be up
    // when the second expects no message.
    app.Advance(2.1);  // the toast goes
  }
}

TEST_F(MShopTest, ABoughtSkinIsNeverPaidTwice) {
  const MPictures::MBallSkin& skin = Skin(1);
  // Twice the price is owned, so a second payment would be affordable. What is left shows that it
  // was turned down because the skin is already bought, not for want of fruits.
  DataManager::SetInt(app, "mj_user_fruit_" + std::to_string(skin.fruitIndex), skin.fruitCount * 2);
  shop.Select(1);
  // Called directly because the buy button hides after the first purchase, so a second tap through
  // the input could not reach it.
  shop.Buy();
  shop.Buy();  // a second tap that reaches the button before it hides
  EXPECT_EQ(MGameData::GetFruit(app, skin.fruitIndex), skin.fruitCount);
}

TEST_F(MShopTest, ApplyingASkinPutsItOnEveryBallAndTagsItsTile) {
  int refreshes = 0;
  // Counts the event that tells the balls to change their look; applying a skin once must send it
  // exactly once.
  EventCenter::Get(app).Add(GEventId::kRefreshBallSkin, EventCallback<>(this, [&refreshes] { ++refreshes; }));
  EXPECT_FALSE(shop.inUseTag->ActiveSelf()) << "the default skin has no tile";
  // Marks the skin at index 4, the fifth, as bought straight in the store. The panel learns of it
  // through the Refresh that follows.
  MGameData::ShopBallBuy(app, 4);
  shop.Refresh();
  Tap(*shop.tiles[4]);
  ASSERT_TRUE(shop.applyBtn->ActiveSelf());
  EXPECT_FALSE(shop.price->ActiveSelf());
  Tap(*shop.applyBtn);
  EXPECT_EQ(MGameData::GetUserUseBallIndex(app), 4);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(Toast(), "Apply Success");
  // Tag and name are not part of the tile but are moved to it, so both are checked as offsets from
  // the position of the chosen tile.
  const engine::Vec2 tile = engine::RectTransform::Of(*shop.tiles[4]).AnchoredPosition();
  EXPECT_TRUE(shop.inUseTag->ActiveSelf());
  EXPECT_EQ(engine::RectTransform::Of(*shop.inUseTag).AnchoredPosition(), tile + MShopPanel::kInUseOffset);
  EXPECT_EQ(engine::RectTransform::Of(shop.nameLabel->Object()).AnchoredPosition(),
            (tile - engine::Vec2{0, MShopPanel::kNameBelow}));
  EXPECT_EQ(shop.nameLabel->GetText(), "Amber Ball");
}

TEST_F(MShopTest, ALockedSkinCannotBeApplied) {
  shop.Select(2);
  // Called directly because an unbought skin shows the buy button in place of the apply button.
  // The refusal therefore has to lie in Apply itself, and the default skin stays in use.
  shop.Apply();
  EXPECT_EQ(MGameData::GetUserUseBallIndex(app), MGameData::kDefaultSkin);
}

TEST_F(MPanelsTest, TheFruitPanelShowsTheStoresCountsAndFollowsThem) {
  DismissGoal();
  MGameData::AddFruitByIndex(app, 1, 2);
  MGameData::AddFruitByIndex(app, 25, 5);
  MFruitPanel& fruit = *Panels().fruit;
  Panels().OpenFruits();
  Settle();
  // Fruit ids run from 1 to 25 and the slots from 0, so fruit 25 is in slots[24].
  auto count = [&](int id) {
    return fruit.slots[static_cast<std::size_t>(id - 1)]->FindChild("Count")->GetComponent<engine::Text>()->GetText();
  };
  auto pictured = [&](int id) { return fruit.slots[static_cast<std::size_t>(id - 1)]->FindChild("Picture")->ActiveSelf(); };
  EXPECT_EQ(fruit.header->GetText(), "2/25");
  EXPECT_EQ(count(1), "2");
  EXPECT_EQ(count(25), "5");
  EXPECT_EQ(count(7), "0");
  EXPECT_TRUE(pictured(1));
  EXPECT_FALSE(pictured(7));
  MGameData::AddFruitByIndex(app, 7, 1);  // a pass pays a fruit while the panel is open
  // Checked without advancing the clock: a change in the store reaches the open panel at once,
  // with no reopening.
  EXPECT_EQ(fruit.header->GetText(), "3/25");
  EXPECT_TRUE(pictured(7));
  // Three kinds of the 25 are owned by now, which is not enough to redeem, so the button answers
  // with the refusal.
  Tap(*fruit.redeemBtn);
  EXPECT_EQ(Toast(), "The required fruit is not enough");
  // The tap already used 0.7 s, so this makes 1.9 s with the toast still up, and the next 0.2 s
  // bring it to 2.1 s, when it is gone.
  app.Advance(1.2);
  EXPECT_EQ(Toast(), "The required fruit is not enough");
  app.Advance(0.2);
  EXPECT_EQ(Toast(), "") << "the toast stays 2 s";
}

// A fruit looks the same on the pass that pays it, in the collection and in a skin's price.
TEST_F(MPanelsTest, AFruitHasOnePictureOnThePassesTheCollectionAndThePrices) {
  // A sample of ids that includes both ends, so a picture table shifted by one would show.
  for (int id : {1, 2, 11, 17, 25}) {
    engine::GameObject* picture = Panels().fruit->slots[static_cast<std::size_t>(id - 1)]->FindChild("Picture");
    EXPECT_EQ(picture->GetComponent<engine::Text>()->GetText(), GameResPool::FruitEmoji(id)) << id;
  }
  MShopPanel& shop = *Panels().shop;
  Open(shop);
  shop.Select(1);
  EXPECT_EQ(shop.priceFruit->GetText(), GameResPool::FruitEmoji(MPictures::kBallSkins[0].fruitIndex));
}

class MRankTest : public MPanelsTest {
 protected:
  MRankTest() { DismissGoal(); }
  // Collects one text from each listed row, top to bottom. It takes a plain function pointer, so a
  // lambda passed to it must not capture anything.
  std::vector<std::string> Column(std::string (*of)(const MRankItem&)) {
    std::vector<std::string> values;
    for (const MRankItem& row : rank.rows) values.push_back(of(row));
    return values;
  }
  MRankPanel& rank = *Panels().rank;
};

TEST_F(MRankTest, TheScoreBoardListsTheBestTenWithMedalsAndThePlayerBelow) {
  MGameData::SetPlayerHighScore(app, 8000);
  Open(rank);
  EXPECT_EQ(rank.Shown(), MGameData::kScoreBoard);
  std::vector<int> scores;
  for (const MRankItem& row : rank.rows) scores.push_back(std::stoi(row.value->GetText()));
  // Read backwards the scores must rise, which is the same as falling from the first row to the
  // last. Equal scores side by side are allowed.
  EXPECT_TRUE(std::is_sorted(scores.rbegin(), scores.rend())) << "highest first";
  EXPECT_GE(scores.back(), 100000) << "the generated players lead a player of 8000";
  for (int i = 0; i < MRankPanel::kRows; ++i) {
    SCOPED_TRACE(i + 1);
    const MRankItem& row = rank.rows[static_cast<std::size_t>(i)];
    // A row shows either a medal or a number: the first three places have the medal and their own
    // colour, and the fourth row begins with "4.".
    EXPECT_EQ(row.medal->Object().ActiveSelf(), i < 3);
    EXPECT_EQ(row.number->Object().ActiveSelf(), i >= 3);
    if (i < 3) {
      EXPECT_EQ(row.background->GetColor(), MPictures::kRankTop[static_cast<std::size_t>(i)]);
    } else {
      EXPECT_EQ(row.number->GetText(), std::to_string(i + 1) + ".");
    }
  }
  // With 8000 points the player is far below the list, and places from 999 on are written as
  // "999+".
  EXPECT_EQ(rank.ownRow.number->GetText(), "999+");
  EXPECT_TRUE(rank.ownRow.number->Object().ActiveSelf());
  // The fourth colour of the table belongs to the player's own row; the three before it are the
  // medal rows'.
  EXPECT_EQ(rank.ownRow.background->GetColor(), MPictures::kRankTop[3]);
  EXPECT_EQ(rank.ownRow.name->GetText(), "Glimmerball_" + MGameData::GetUserId(app));
  EXPECT_EQ(rank.ownRow.value->GetText(), "8000");
  // The id is used as a number, so it must consist of digits. Its remainder by 15 picks the
  // avatar: 100007 would give 2.
  EXPECT_EQ(rank.ownRow.avatar->GetText(), std::string(MPictures::Avatar(std::stoi(MGameData::GetUserId(app)) % 15)));
}

TEST_F(MRankTest, APlayerAmongTheFirstTenHasThatPlaceStored) {
  MGameData::SetPlayerHighScore(app, 400000);  // above every generated score
  Open(rank);
  // The player stands in the list as well as in the row below it, and both must agree on the first
  // place.
  EXPECT_EQ(rank.rows[0].name->GetText(), "Glimmerball_" + MGameData::GetUserId(app));
  // Read back from the store, so it shows that opening the board saved the place and did not
  // merely draw it.
  EXPECT_EQ(MGameData::GetRank(app, MGameData::kScoreBoard), 1);
  EXPECT_EQ(rank.ownRow.number->GetText(), "1.");
}

TEST_F(MRankTest, TheTogglesSwitchBoardsAndTheShownOneDoesNothing) {
  DataManager::SetInt(app, "mj_player_all_stars", 12);
  Open(rank);
  Tap(*rank.starTab);
  EXPECT_EQ(rank.Shown(), MGameData::kStarBoard);
  std::vector<std::string> expected;
  // The standing is worked out a second time here, so the test relies on Rank giving the same
  // players in the same order for the same store.
  MRankPanel::Standing standing = MRankPanel::Rank(app, MGameData::kStarBoard);
  for (int i = 0; i < MRankPanel::kRows; ++i)
    expected.push_back(std::to_string(standing.entries[static_cast<std::size_t>(i)].stars));
  EXPECT_EQ(Column([](const MRankItem& row) { return row.value->GetText(); }), expected);
  EXPECT_EQ(rank.ownRow.value->GetText(), "12");
  // A mark that any redraw would overwrite. It must survive a tap on the tab already shown and be
  // gone once the other board is drawn.
  rank.rows[0].value->SetText("marked");
  Tap(*rank.starTab);
  EXPECT_EQ(rank.rows[0].value->GetText(), "marked") << "the star board is not drawn again";
  Tap(*rank.scoreTab);
  EXPECT_EQ(rank.Shown(), MGameData::kScoreBoard);
  EXPECT_NE(rank.rows[0].value->GetText(), "marked");
}

// Needs no app, as the text depends on the number alone. 998 is the last place written out, and
// 999 and 1200 both read "999+".
TEST(MRankItem, NumbersReadAsThePlaceWithADotUpTo998) {
  EXPECT_EQ(MRankItem::NumberText(4), "4.");
  EXPECT_EQ(MRankItem::NumberText(998), "998.");
  EXPECT_EQ(MRankItem::NumberText(999), "999+");
  EXPECT_EQ(MRankItem::NumberText(1200), "999+");
}

TEST_F(MPanelsTest, EveryTextFitsItsBoxInEveryLanguage) {
  // Gathers the labels under the panels that carry a text key. Labels whose text is set while the
  // game runs are added below by hand, each with the key it will show and a value to fill in.
  std::vector<uitest::Placement> placements = uitest::KeyedLabels(Panels().Object());
  const engine::Text* toast = Panels().toast->Object().FindChild(::Toast::kTextName)->GetComponent<engine::Text>();
  const MGoalPanel& goal = *Panels().goal;
  const MStageResult& result = *Panels().success;
  // Both messages share the one toast label, so each is tried in it. The stage labels are tried
  // with 999, a wider number than the stages the other tests reach.
  placements.insert(placements.end(), {{"string_m_fruit_not_enough", toast, "", ""},
                                       {"string_m_apply_success", toast, "", ""},
                                       {"string_m_stage", goal.stageLabel, "999", ""},
                                       {"string_m_stage", result.stageLabel, "999", ""}});
  for (MGridShape colour : {MGridShape::GridB, MGridShape::GridG, MGridShape::GridP, MGridShape::GridR, MGridShape::GridY})
    placements.push_back({MGoalPanel::GoalKey(colour), goal.goalLabel, "8", ""});
  // A skin's name in the table is itself a text key, and all of them have to fit the shop's single
  // name label.
  for (const MPictures::MBallSkin& skin : MPictures::kBallSkins)
    placements.push_back({std::string(skin.name), Panels().shop->nameLabel, "", ""});
  // Finding no overflow proves nothing if few labels were gathered, so the list has to reach a
  // minimum size first.
  ASSERT_GE(placements.size(), 30u);
  EXPECT_THAT(uitest::Overflows(app, placements), IsEmpty());
}

}  // namespace
