/*
 * Covers the panels reached from the main one: settings, language choice, shop, fruit collection,
 * rating and menu. The tests enter the main mode, open a panel, tap its controls and then look for
 * the effect outside it, in the stored preferences, the account, the audio service, the toast or
 * the list of opened URLs. Anything that should already hold on entry, such as a stored setting or
 * a configured address, is put in place before entering. The fixture's `panels` is null until
 * then.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "client/app/game_platform.h"
#include "client/data/data_manager.h"
#include "client/data/player_currency.h"
#include "client/data/player_data.h"
#include "client/data/pref_keys.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/time_util.h"
#include "client/framework/u_check_box.h"
#include "client/i18n/language_manager.h"
#include "client/net/system_panels.h"
#include "client/ui/fruit_panel.h"
#include "client/ui/language_panel.h"
#include "client/ui/menu_panel.h"
#include "client/ui/rate_panel.h"
#include "client/ui/settings_panel.h"
#include "client/ui/shop_panel.h"
#include "engine/app/app.h"
#include "engine/audio/audio_service.h"
#include "engine/device/device.h"
#include "tests/ui/ui_fixture.h"

namespace {

class SmallPanelsTest : public uitest::PanelsTest {};

// --- Settings -------------------------------------------------------------------

TEST_F(SmallPanelsTest, SoundOffIsStoredSilencesEverythingAndTurnsTheMainSwitchOff) {
  Enter();
  SettingsPanel& settings = *panels->settings;
  Open(settings);
  EXPECT_TRUE(settings.soundSwitch->isOn);
  // A switch is tapped on the object for its present state: `on` while it is on, `off` further
  // down to turn it back.
  Tap(*settings.soundSwitch->on);
  EXPECT_FALSE(Account().audio);
  EXPECT_TRUE(app.Get<engine::AudioService>().Muted());
  // The main panel's switch shows the same account setting, so it must follow although it was not
  // touched.
  EXPECT_FALSE(Main().audioSwitch->isOn);
  Tap(*settings.soundSwitch->off);
  EXPECT_TRUE(Account().audio);
  EXPECT_FALSE(app.Get<engine::AudioService>().Muted());
}

TEST_F(SmallPanelsTest, MusicAndVibrationAreStoredAndApplied) {
  Enter();
  SettingsPanel& settings = *panels->settings;
  Open(settings);
  Tap(*settings.musicSwitch->on);
  // The fallback is 1, so a value that was never stored would fail here instead of passing as off.
  EXPECT_EQ(DataManager::GetInt(app, PrefKeys::MusicOn, 1), 0);
  // Music is switched off through its own volume, whereas the sound switch mutes the whole audio
  // service.
  EXPECT_EQ(app.Get<engine::AudioService>().MusicVolume(), 0.0f);
  Tap(*settings.vibrationSwitch->on);
  EXPECT_FALSE(Account().vibration);
  // Shown again, the switches read what is stored.
  PanelMgr::HidePanel(settings);
  Settle();
  // Reopening shows whether the switches are set from storage; sound, left alone, must still be
  // on.
  Open(settings);
  EXPECT_FALSE(settings.musicSwitch->isOn);
  EXPECT_FALSE(settings.vibrationSwitch->isOn);
  EXPECT_TRUE(settings.soundSwitch->isOn);
}

// Both settings are written before entering and the settings panel is never opened, so entering
// alone has to apply them.
TEST_F(SmallPanelsTest, TheStoredMusicSettingIsAppliedWhenTheMainModeOpens) {
  DataManager::SetInt(app, PrefKeys::MusicOn, 0);
  Account().audio = false;
  Enter();
  EXPECT_EQ(app.Get<engine::AudioService>().MusicVolume(), 0.0f);
  EXPECT_TRUE(app.Get<engine::AudioService>().Muted());
}

TEST_F(SmallPanelsTest, TermsAndPrivacyOpenTheirPages) {
  ClientSettings settings = nettest::TestSettings();
  settings.termsUrl = "https://pegfall.example/terms";
  settings.privacyUrl = "https://pegfall.example/privacy";
  GameConfig::Apply(app, settings);
  Enter();
  Open(*panels->settings);
  Tap(*panels->settings->termsBtn);
  Tap(*panels->settings->privacyBtn);
  // The list keeps the order of opening, so this also shows that each button leads to its own
  // page.
  EXPECT_THAT(app.Get<engine::Device>().OpenedUrls(),
              ::testing::ElementsAre("https://pegfall.example/terms", "https://pegfall.example/privacy"));
}

TEST_F(SmallPanelsTest, AChosenLanguageIsStoredAndEveryVisibleTextFollows) {
  Enter();
  Open(*panels->settings);
  Tap(*panels->settings->languageBtn);
  ASSERT_TRUE(panels->languages->isShow);
  // The buttons are indexed by the language's enum value, so the two orders must stay the same.
  Tap(*panels->languages->languageBtns[static_cast<int>(Language::UA)]);
  // The fallback of -1 differs from the expected value, so a missing entry can't pass as the
  // chosen language.
  EXPECT_EQ(DataManager::GetInt(app, PrefKeys::LocalLanguage, -1), static_cast<int>(Language::UA));
  // Picking a language also closes the list, leaving the settings panel open beneath with its
  // texts already changed.
  EXPECT_FALSE(panels->languages->isShow);
  EXPECT_EQ(TextOf(panels->settings->languageLabel), "Українська");
  engine::GameObject* title = panels->settings->Object().FindInDescendants("Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(TextOf(title->GetComponent<engine::Text>()), "Налаштування");
}

TEST_F(SmallPanelsTest, ALanguagePickedInTheSettingsOutlastsTheNextLoginsCountry) {
  LanguageManager::Install(app, "");  // the login's country applies at once
  Enter();  // from Germany
  // Makes sure the login's country really took effect; otherwise the later check could not show
  // the player's choice winning over it.
  ASSERT_EQ(LanguageManager::Instance(app)->GetLanguage(), Language::GER);
  Open(*panels->settings);
  Tap(*panels->settings->languageBtn);
  Tap(*panels->languages->languageBtns[static_cast<int>(Language::UA)]);
  // A second login arrives with its own country data, which must change neither the language in
  // use nor the stored choice.
  Server().SetLoginData(nettest::LoginData("tok-2"));
  EXPECT_EQ(LanguageManager::Instance(app)->GetLanguage(), Language::UA);
  EXPECT_EQ(DataManager::GetInt(app, PrefKeys::LocalLanguage, -1), static_cast<int>(Language::UA));
  EXPECT_EQ(TextOf(panels->settings->languageLabel), "Українська");
}

// --- Shop -------------------------------------------------------------------------

TEST_F(SmallPanelsTest, TheBuyButtonTellsWhatIsStillMissingAndBooksNothing) {
  Enter();
  PlayerCurrency::UpdateCoinFromServer(app, 1234567);
  PlayerCurrency::UpdateDollarFromServer(app, 100.5f);
  ShopPanel& shop = *panels->shop;
  Open(shop);
  EXPECT_EQ(TextOf(shop.coinLabel), "1,234,567");
  EXPECT_EQ(TextOf(shop.dollarLabel), "100.50");
  // Recorded before the purchases are tried, so that a refused purchase which still booked
  // something would show up as a changed index.
  const int changesBefore = Machine().GetStateChange().GetChangeIndex();

  ASSERT_EQ(ShopPanel::Items()[0].type, GridEvent::Coin);
  // Selected() counts from 1 while Items() and the tiles count from 0, so 1 means Items()[0], the
  // choice when the shop opens.
  EXPECT_EQ(shop.Selected(), 1);
  Tap(*shop.buyBtn);
  // The amount missing is the price less the balance: 20,000,000 - 1,234,567 = 18,765,433.
  EXPECT_EQ(Toast(), "You still need 18,765,433 tokens.");

  ASSERT_EQ(ShopPanel::Items()[1].type, GridEvent::Dollar);
  Tap(*shop.itemTiles[1]);
  EXPECT_EQ(shop.Selected(), 2);
  Tap(*shop.buyBtn);
  // The same sum in dollars: 120.00 - 100.50 = 19.50, shown with two decimals.
  EXPECT_EQ(Toast(), "You still need $19.50.");

  EXPECT_EQ(Machine().GetStateChange().GetChangeIndex(), changesBefore);
  EXPECT_EQ(PlayerCurrency::GetCoinStr(app), "1,234,567");
}

TEST_F(SmallPanelsTest, SelectingAnItemMovesTheTagUnderItWithItsNameAndCurrency) {
  Enter();
  ShopPanel& shop = *panels->shop;
  Open(shop);
  // `k` is the item number counted from 1, so item 2 is found at index 1 of the tiles and of
  // Items().
  for (int k : {2, 5}) {
    Tap(*shop.itemTiles[static_cast<std::size_t>(k - 1)]);
    const ShopPanel::ballItem& item = ShopPanel::Items()[static_cast<std::size_t>(k - 1)];
    engine::Rect tile = engine::RectTransform::Of(*shop.itemTiles[static_cast<std::size_t>(k - 1)]).CanvasRect();
    engine::Rect tag = engine::RectTransform::Of(*shop.nameTag).CanvasRect();
    EXPECT_NEAR(tag.x + tag.w / 2, tile.x + tile.w / 2, 0.5f) << k;
    // Canvas y grows upwards, so the tag's top edge, y + h, has to lie at or under the tile's
    // bottom edge; one unit of overlap is tolerated.
    EXPECT_LT(tag.y + tag.h, tile.y + 1) << k;  // below the tile
    EXPECT_EQ(TextOf(shop.nameLabel), LanguageManager::Text(app, item.name));
    EXPECT_EQ(TextOf(shop.valueLabel), item.value);
    // The two conditions are opposites, so exactly one of the icons is showing for any item.
    EXPECT_EQ(shop.dollarIcon->ActiveInHierarchy(), item.type == GridEvent::Dollar) << k;
    EXPECT_EQ(shop.coinIcon->ActiveInHierarchy(), item.type != GridEvent::Dollar) << k;
  }
}

// Pins both sides of the first separator, 999 and 1000, a number with two separators, and a
// negative one, whose sign stays in front and doesn't count as a digit.
TEST(ShopFormat, ThousandsAreSeparatedByCommas) {
  EXPECT_EQ(ShopPanel::FormatThousands(0), "0");
  EXPECT_EQ(ShopPanel::FormatThousands(999), "999");
  EXPECT_EQ(ShopPanel::FormatThousands(1000), "1,000");
  EXPECT_EQ(ShopPanel::FormatThousands(18765433), "18,765,433");
  EXPECT_EQ(ShopPanel::FormatThousands(-1234), "-1,234");
}

// --- Fruit collection ----------------------------------------------------------------

TEST_F(SmallPanelsTest, EachFruitSlotShowsItsCountAndItsPictureOnlyOnceCollected) {
  // Three entries are above zero, 2, 1 and 5, which gives "3/25" in the header and 25 - 3 = 22
  // kinds still missing in the toast.
  Enter(uitest::LoginWithFruits("2,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,5"));
  FruitPanel& fruit = *panels->fruit;
  Open(fruit);
  EXPECT_EQ(TextOf(fruit.header), "3/25");
  auto picture = [&](int i) { return fruit.slots[static_cast<std::size_t>(i)]->FindChild("Picture")->ActiveInHierarchy(); };
  auto count = [&](int i) {
    return TextOf(fruit.slots[static_cast<std::size_t>(i)]->FindChild("Count")->GetComponent<engine::Text>());
  };
  EXPECT_TRUE(picture(0));
  EXPECT_EQ(count(0), "2");
  // A kind not yet collected keeps its slot and shows the count "0"; only the picture is hidden.
  EXPECT_FALSE(picture(1));
  EXPECT_EQ(count(1), "0");
  EXPECT_TRUE(picture(24));
  EXPECT_EQ(count(24), "5");
  Tap(*fruit.redeemBtn);
  EXPECT_EQ(Toast(), "Collect 22 more kinds of fruit to redeem.");
  Tap(*fruit.backBtn);
  EXPECT_FALSE(fruit.isShow);
}

// The exchange button needs both conditions, iOS and an organic player; with either one missing
// the ordinary redeem button is shown. The two are never visible together, and both lead to the
// same message.
TEST_F(SmallPanelsTest, AnOrganicPlayerOnIosGetsTheExchangeButtonWithTheSameToast) {
  struct Case {
    std::string_view platform;
    bool organic;
    bool exchange;
  };
  for (const Case c : {Case{GamePlatform::kIos, true, true}, Case{GamePlatform::kIos, false, false},
                       Case{GamePlatform::kAndroid, true, false}}) {
    SCOPED_TRACE(std::string(c.platform) + (c.organic ? " organic" : " attributed"));
    // Platform and player are set before the panel opens. From the second case on the same panel
    // object is reused, so opening has to choose the button afresh.
    app.Get<GamePlatform>().Set(c.platform);
    Account().isOranic = c.organic;
    if (!panels) Enter(uitest::LoginWithFruits("1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"));
    FruitPanel& fruit = *panels->fruit;
    Open(fruit);
    EXPECT_EQ(fruit.iosOranicBtn->ActiveInHierarchy(), c.exchange);
    EXPECT_EQ(fruit.redeemBtn->ActiveInHierarchy(), !c.exchange);
    Tap(c.exchange ? *fruit.iosOranicBtn : *fruit.redeemBtn);
    EXPECT_EQ(Toast(), "Collect 22 more kinds of fruit to redeem.");
    PanelMgr::HidePanel(fruit);
    // The cases expect the same toast text, so one left over from the previous round would hide a
    // tap that did nothing.
    app.Advance(2.5);  // the toast and the pop-out are over
  }
}

// --- Rating -------------------------------------------------------------------------------

TEST_F(SmallPanelsTest, TheRatingOpensOnItsEventAndFourStarsThankAndStillStoreTheTime) {
  Enter();
  RatePanel& rate = *panels->rate;
  // The panel is opened by the event alone, without Open(), so it must already be listening once
  // the main mode is entered.
  EventCenter::Get(app).Dispatch(GEventId::kTriggerRate);
  Settle();
  ASSERT_TRUE(rate.isShow);
  EXPECT_TRUE(rate.questionView->ActiveInHierarchy());
  EXPECT_EQ(rate.SelectedStars(), 1);
  // The array counts from 0 and StarFilled() from 1, so this is the fourth star: 1 to 4 are filled
  // and 5 stays empty.
  Tap(*rate.stars[3]);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(rate.StarFilled(k), k <= 4) << k;
  // Taken before the tap, so the stored time can be checked against it without knowing the exact
  // second.
  std::int64_t before = TimeUtil::GetUTCTimeStamp();
  Tap(*rate.rateBtn);
  EXPECT_TRUE(rate.thanksView->ActiveInHierarchy());
  EXPECT_FALSE(rate.questionView->ActiveInHierarchy());
  EXPECT_GE(Account().lastRateTimeStamp, before);
  EXPECT_FALSE(Account().rate5Star);
  // Fewer than five stars lead to the thanks view and leave the store page unopened.
  EXPECT_TRUE(app.Get<engine::Device>().OpenedUrls().empty());
  Tap(*rate.okBtn);
  EXPECT_FALSE(rate.isShow);
}

// The other branch of the rating: five stars are remembered in the account, open the store page
// and close the panel without the thanks step and its OK button.
TEST_F(SmallPanelsTest, FiveStarsOpenTheStorePageAndClose) {
  Enter();
  RatePanel& rate = *panels->rate;
  Open(rate);
  Tap(*rate.stars[4]);
  Tap(*rate.rateBtn);
  EXPECT_TRUE(Account().rate5Star);
  EXPECT_GT(Account().lastRateTimeStamp, 0);
  EXPECT_THAT(app.Get<engine::Device>().OpenedUrls(),
              ::testing::ElementsAre(std::string(VersionUpdatePanel::kAndroidStorePage)));
  EXPECT_FALSE(rate.isShow);
}

// --- Menu ----------------------------------------------------------------------------------

TEST_F(SmallPanelsTest, TheMenuShowsTheVersionAndTheIdAndOpensItsPanels) {
  Enter();
  MenuPanel& menu = *panels->menu;
  Open(menu);
  EXPECT_EQ(TextOf(menu.userLabel), "ID:" + Account().userId);
  // Only the leading "v" is checked, so the test survives a change of version.
  EXPECT_EQ(TextOf(menu.versionLabel).rfind("v", 0), 0u);
  EXPECT_FALSE(menu.redeemBtn->ActiveInHierarchy());  // no redeem panel yet
  // Spelling out the first pair's type sets it for the whole list, so pointers to different panel
  // classes can all be held as PanelBase pointers.
  for (auto [button, panel] : {std::pair<engine::GameObject*, PanelBase*>{menu.shopBtn, panels->shop},
                               {menu.settingsBtn, panels->settings},
                               {menu.fruitsBtn, panels->fruit}}) {
    Tap(*button);
    EXPECT_TRUE(panel->isShow) << button->Name();
    Tap(*menu.backBtn);  // covered by the panel: the menu stays
    EXPECT_TRUE(menu.isShow);
    PanelMgr::HidePanel(*panel);
    Settle();
  }
  // With nothing lying over the menu any more, the same back button now closes it.
  Tap(*menu.backBtn);
  EXPECT_FALSE(menu.isShow);
}

TEST_F(SmallPanelsTest, TheFacebookButtonGoesAsSoonAsTheBindingIsConfirmed) {
  Enter();
  MenuPanel& menu = *panels->menu;
  int opened = 0;
  // The button is there because it has a target and no account is bound yet.
  panels->SetFacebookDoor([&] { ++opened; });
  Open(menu);
  ASSERT_TRUE(menu.facebookBtn->ActiveInHierarchy());
  Tap(*menu.facebookBtn);
  EXPECT_EQ(opened, 1);
  // The id is set before the event goes out, because the event only announces the binding. The
  // menu is still open, so the button must go without the menu being shown again.
  Server().facebookID = "fb-42";
  EventCenter::Get(app).Dispatch(GEventId::sFbBindSuccess);
  EXPECT_FALSE(menu.facebookBtn->ActiveInHierarchy());
}

TEST_F(SmallPanelsTest, TheSupportMailNamesThePlayerAndCannotBeBentByItsParts) {
  ClientSettings settings = nettest::TestSettings();
  settings.supportEmail = "help@pegfall.example";
  GameConfig::Apply(app, settings);
  Enter();
  Account().userId = "1001";
  // The country holds characters that have a meaning of their own in a mail link: "&" starts a
  // further field and "=" separates its name from its value.
  Account().country = "DE&cc=evil@x.example";
  std::string link = MenuPanel::SupportMailLink(app);
  // Escaping keeps the country inside the subject: "&" becomes %26, "=" becomes %3D and the
  // brackets become %28 and %29.
  EXPECT_EQ(link.rfind("mailto:help%40pegfall.example?subject=Hello%20Zorbo%20Pegfall%28android%29%28DE%26cc%3Devil", 0),
            0u)
      << link;
  // The body repeats the id and the country in escaped form; %0D%0A is the escaped line break
  // before the device line.
  EXPECT_NE(link.find("&body=ID%3A1001-DE%26cc%3Devil%40x.example%0D%0ADevice%3A"), std::string::npos) << link;
  // An unescaped "&cc=" would add a recipient to the mail, so it must not occur anywhere in the
  // link.
  EXPECT_EQ(link.find("&cc="), std::string::npos);
  Open(*panels->menu);
  Tap(*panels->menu->contactBtn);
  // The button must open exactly the link checked above, not one put together in another way.
  EXPECT_THAT(app.Get<engine::Device>().OpenedUrls(), ::testing::ElementsAre(link));
}

}  // namespace
