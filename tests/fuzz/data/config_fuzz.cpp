// The client's two configurations on any bytes. Byte 0 even: the rest is the
// server's configuration reply, taken in (the catalogue, fruits, wheel and
// wallet regions it derives) and read the way the game reads it. Byte 0 odd:
// the rest is the settings file, which loads or is refused with
// ClientSettingsError. Nothing else may escape either.
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "client/data/client_settings.h"
#include "client/data/player_config.h"
#include "client/net/reply_depth.h"
#include "engine/app/app.h"
#include "engine/app/log.h"

namespace {

void ReadConfiguration(engine::App& app, std::string_view text, bool xmas) {
  if (!net::NestedWithin(text)) return;
  const Json config = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (config.is_discarded()) return;
  PlayerConfig& player = *PlayerConfig::Instance(app);
  player.Init(config, xmas);
  for (const char* path : {"reward_configs#jar_reward", "reward_configs#skill_reward", "reward_configs#span_reward"}) {
    for (int order = 0; order <= 8; ++order) (void)player.GetRewardConfig(path, order);
    (void)player.GetRewardConfigList(path);
  }
  for (int fruit = 0; fruit <= 26; ++fruit) (void)player.GetFruitConfig(fruit);
  (void)player.ConfigAt("refresh#login");
  (void)player.ConfigAt("#");
  (void)PlayerConfig::FindCashGroup(player.dollarCashConfig, "dollar");
  if (!player.cashConfig.empty()) player.UpdateCashAmountById(player.cashConfig.front().id, "7");
  for (const std::string& state : player.atPayStates) (void)player.GetZorboProvince(state);
  (void)player.GetRewardVideoADID("built-in");
  (void)player.GetAppleMark();
}

void LoadSettings(std::string_view text) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("pegfall-settings-fuzz-" + std::to_string(::getpid()) + ".json");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  try {
    const ClientSettings settings = ClientSettings::Load(file);
    if (settings.signingKey.empty() || settings.savePassword.empty()) __builtin_trap();  // required secrets
  } catch (const ClientSettingsError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::App app;
  static const engine::ScopedLogSink quiet([](engine::LogLevel, std::string_view) {});  // refusals are logged
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0)
    ReadConfiguration(app, text, data[0] & 2);
  else
    LoadSettings(text);
  return 0;
}
