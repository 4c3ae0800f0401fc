#pragma once
// The main mode's stored preference keys. The texts are what older installs
// have stored, so they never change. The single mode's keys start "mj_".
#include <string>
#include <string_view>

namespace PrefKeys {

inline constexpr std::string_view LocalLanguage = "LocalLanguage";          ///< int, −1: chosen `Language`
/// int, 0: 1 once the player picked the language in the settings; the login's country then leaves it.
inline constexpr std::string_view LanguagePicked = "LocalLanguagePicked";
inline constexpr std::string_view PlayerAbData = "Zorbo_Player_AB_Data";    ///< text: PlayerAbTest as JSON
inline constexpr std::string_view StateShotCache = "StateShotCache";        ///< text, "": last unconfirmed shot
inline constexpr std::string_view GameServerUser = "game_server_user";      ///< int, −1: 999 after a login
inline constexpr std::string_view AppPauseTimestamp = "AppPauseTimestamp";  ///< decimal text, "0"
inline constexpr std::string_view InstallVersion = "game_installVersion";   ///< int: version code at first run
inline constexpr std::string_view InstallDate = "game_installDate";         ///< int: yyyyMMdd of first run
inline constexpr std::string_view BallCount = "Ball_Count";                 ///< int, 0: balls spent in total
inline constexpr std::string_view IosRateTag = "IOS_RATE_TAG";              ///< int, 0: 999 once marked
inline constexpr std::string_view BlockPlayFirst = "block_play_first";  ///< int, 0: 100 after the first road-block play
inline constexpr std::string_view XmasGrid = "xmas_grid";               ///< int, 0: row of the Christmas block
inline constexpr std::string_view Sound2DMute = "isSound2DMute";        ///< int, 0: native sound mute
inline constexpr std::string_view MusicOn = "Music_On";                 ///< int, 1: the settings' music switch

/// int, 0: jackpot videos watched on `day`.
inline std::string JackpotAdTimes(std::string_view userId, int day) {
  return std::string(userId) + "_jackpot_" + std::to_string(day);
}
/// bool text, "False": the jackpot of `day` was paid.
inline std::string JackpotReward(std::string_view userId, int day) {
  return std::string(userId) + "_jackpot_reward_" + std::to_string(day);
}
/// int, 0: balls toward the next split block.
inline std::string SplitProcess(std::string_view userId) { return std::string(userId) + "Player_Split_Process"; }
/// int, 0: progress toward the next bomb block.
inline std::string BoomProcess(std::string_view userId) { return std::string(userId) + "Player_Boom_Process"; }

}  // namespace PrefKeys
