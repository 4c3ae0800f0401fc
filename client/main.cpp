// pegfall: the game's entry point. Parses the command line, opens the App
// (windowed or headless) and starts the first scene.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "client/data/client_settings.h"
#include "client/data/game_config.h"
#include "client/data/player_data.h"
#include "client/launch/mo_launch.h"
#include "client/launch/panel_wiring.h"
#include "client/launch/sdk_connection.h"
#include "client/sdk/native_stand_in.h"
#include "client/sdk/sdk_settings.h"
#include "client/single/single_scene.h"
#include "engine/app/app.h"
#include "engine/app/log.h"
#include "engine/audio/audio_service.h"
#include "engine/demo/demo_scene.h"
#include "engine/render/render_service.h"

namespace {

// Both sides must lie within 100–8192. The outputs are written before that check, so after false
// they may hold rejected values; main exits in that case without using them.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
  return std::sscanf(text.c_str(), "%dx%d", &width, &height) == 2 && width >= 100 && height >= 100 &&
         width <= 8192 && height <= 8192;
}

}  // namespace

// Settles the options before the App exists, because its constructor takes them. After that, the
// presence of --settings decides between the demo scene and the game. Exit code 2 means a bad
// window size and 1 an exception; otherwise the result of App::Run is returned.
int main(int argc, char** argv) {
  CLI::App cli{"pegfall — drop balls through the peg board"};
  engine::AppOptions options;
  options.headless = false;
  options.width = 540;
  options.height = 960;
  std::string window = "540x960", assets = "assets";
  std::string settingsPath;
  std::uint64_t seed = 0;
  cli.add_flag("--headless", options.headless, "run without a window or sound");
  cli.add_option("--data-dir", options.dataDir, "keep preferences and saves in this folder");
  cli.add_option("--window", window, "window size in pixels, WxH")->capture_default_str();
  auto* seedOption = cli.add_option("--seed", seed, "seed of the random source");
  cli.add_option("--screenshot", options.screenshotPath, "save frame --frames as this PNG, then quit");
  cli.add_option("--frames", options.screenshotFrames, "frame to save with --screenshot")->check(CLI::PositiveNumber);
  cli.add_option("--assets", assets, "folder of sounds and pictures")->check(CLI::ExistingDirectory);
  auto* settingsOption =
      cli.add_option("--settings", settingsPath, "start the game with this settings file (else the demo scene)")
          ->check(CLI::ExistingFile);
  std::string platform;
  cli.add_option("--platform", platform, "take this phone platform's paths instead of the settings file's")
      ->check(CLI::IsMember({"android", "ios", "editor"}));
  bool single = false;
  // `needs` makes --single without --settings a parse error, as the demo branch below would ignore
  // it.
  cli.add_flag("--single", single, "play the single mode, offline, instead of logging in")->needs(settingsOption);
  std::string ads = "complete";
  cli.add_option("--ads", ads, "how the desktop's stand-in adverts answer: watched to the end, closed early, none ready")
      ->check(CLI::IsMember({"complete", "incomplete", "not-ready"}))
      ->capture_default_str();
  // The macro returns from main by itself on a parse error and also after --help, so the code
  // below sees checked values only for the options that have a check; --window is still raw text.
  CLI11_PARSE(cli, argc, argv);

  if (!ParseWindowSize(window, options.width, options.height)) {
    std::fprintf(stderr, "pegfall: --window wants WIDTHxHEIGHT, e.g. 540x960 (got '%s')\n", window.c_str());
    return 2;
  }
  // PositiveNumber keeps 0 off the command line, so 0 here means no frame was chosen, and frame 60
  // is taken.
  if (!options.screenshotPath.empty() && options.screenshotFrames == 0) options.screenshotFrames = 60;
  // Tests whether the option was given, not its value: --seed 0 is passed on, while leaving it out
  // keeps the default of AppOptions.
  if (*seedOption) options.seed = seed;

  try {
    engine::App app(options);
    app.Get<engine::RenderService>();
    app.Get<engine::AudioService>().LoadClips(assets + "/sounds");
    if (settingsPath.empty()) {
      engine::RegisterDemoScene(app);
      app.Scenes().LoadSceneAsync(engine::kDemoSceneName, engine::LoadSceneMode::Single);
    } else {
      ClientSettings settings = ClientSettings::Load(settingsPath);
      SdkSettings::Get(app).Read(Json::parse(settings.sdk));
      // The override must come before `settings` is moved into GameConfig::Apply, or the
      // configuration would keep the file's platform. The SDK text and the save secret are read
      // ahead of that move for the same reason.
      if (!platform.empty()) settings.platform = platform;
      PlayerData::Setup(app, PlayerDataOptions{settings.SaveSecretOf(), {}});
      GameConfig::Apply(app, std::move(settings));
      WireLanguageAndPanels(app, assets);
      SdkConnection::Install(app);
      // The last branch needs no test of its own, since IsMember has limited `ads` to the three
      // words.
      NativeStandIn::Get(app).SetVideoAnswer(ads == "complete"     ? NativeStandIn::VideoAnswer::Complete
                                             : ads == "incomplete" ? NativeStandIn::VideoAnswer::Incomplete
                                                                   : NativeStandIn::VideoAnswer::NotReady);
      // Registered in both modes, before either start call, so the scene is known by the time
      // MoLaunch runs.
      single_scene::Register(app);
      if (single)
        app.Get<MoLaunch>().StartSingle();
      else
        app.Get<MoLaunch>().Start();
    }
    return app.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pegfall: %s\n", e.what());
    return 1;
  }
}
