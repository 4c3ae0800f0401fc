#include "client/sdk/ad_overlay.h"

#include <cmath>
#include <string>

#include "client/i18n/language_manager.h"
#include "client/sdk/native_stand_in.h"
#include "client/sdk/sdk_ui.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

const engine::Color kCard = engine::Color::Hex(0xFDF6E3);
const engine::Color kInk = engine::Color::Hex(0x2C3E50);
const engine::Color kAccent = engine::Color::Hex(0xE67E22);

}  // namespace

// Looks among the App's components, so a second call hands back the first overlay. One already
// marked destroyed does not count, and a new one is built.
AdOverlay& AdOverlay::Install(engine::App& app) {
  for (engine::Component* c : app.AllComponents())
    if (auto* existing = dynamic_cast<AdOverlay*>(c); existing && !existing->IsDestroyed()) return *existing;
  engine::GameObject& root = app.CreateObject(kObjectName);
  app.Scenes().DontDestroyOnLoad(root);
  root.AddComponent<engine::Canvas>().SetSortOrder(kSortOrder);
  engine::RectTransform::Of(root);
  AdOverlay& overlay = root.AddComponent<AdOverlay>();
  // Has to run before the first Update, which uses the view pointers without a null check.
  overlay.Build();
  return overlay;
}

void AdOverlay::Build() {
  engine::GameObject& root = Object();
  engine::GameObject& screen = sdk_ui::Backdrop(root, kScreenName, 0.85f);
  engine::GameObject& card = sdk_ui::Box(screen, "AdCard", {0, 40}, {600, 760}, kCard, 28);
  sdk_ui::Label(card, "AdTag", "AD", {-250, 340}, 26, {80, 40}, kAccent);
  mTitle = &sdk_ui::Label(card, "AdTitle", "", {0, 250}, 44, {540, 70}, kInk);
  engine::GameObject& art = sdk_ui::Box(card, "AdArt", {0, 20}, {420, 320}, engine::Color::Hex(0x1B1F3A), 24);
  sdk_ui::Box(art, "AdBall", {0, 20}, {140, 140}, engine::Color::Hex(0xF1C40F), 70);
  sdk_ui::Label(art, "AdArtText", "Pegfall Deluxe", {0, -110}, 32, {400, 50}, engine::Color::White());
  mCountdown = &sdk_ui::Label(card, "AdCountdown", "", {0, -220}, 34, {540, 60}, kInk);
  engine::Button& close =
      sdk_ui::ButtonBox(screen, kCloseButtonName, "X", {300, 560}, {80, 80}, engine::Color::Hex(0x7F8C8D));
  close.OnClick().AddListener([this] { NativeStandIn::Get(GetApp()).CloseVideo(); });
  screen.SetActive(false);
  mScreen = &screen;

  engine::GameObject& banner = sdk_ui::Box(root, kBannerName, {0, -590}, {720, 100}, engine::Color::Hex(0x34495E));
  sdk_ui::Label(banner, "BannerText", "AD  Pegfall Deluxe - play more, win more", {0, 0}, 28, {680, 80},
                engine::Color::White());
  banner.SetActive(false);
  mBanner = &banner;
}

void AdOverlay::Update() {
  const NativeStandIn& ads = NativeStandIn::Get(GetApp());
  const NativeStandIn::Showing showing = ads.NowShowing();
  mScreen->SetActive(showing != NativeStandIn::Showing::Nothing);
  mBanner->SetActive(ads.BannerShown());
  if (showing == NativeStandIn::Showing::Nothing) return;
  // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when no time remains.
  const int left = static_cast<int>(std::ceil(ads.SecondsLeft()));
  engine::App& app = GetApp();
  const bool video = showing == NativeStandIn::Showing::RewardVideo;
  mTitle->SetText(LanguageManager::Text(app, video ? "string_rewarded_video" : "string_advertisement"));
  mCountdown->SetText(LanguageManager::TextWith(app, video ? "string_reward_in" : "string_closes_in", std::to_string(left)));
}
