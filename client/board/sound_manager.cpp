/*
 * Plays sounds, music and vibration through the engine's services, reading the player's account
 * settings at each call, so a changed setting counts from the next effect on.
 */
#include "client/board/sound_manager.h"

#include "client/board/game_res_pool.h"
#include "client/data/player_data.h"
#include "engine/app/app.h"
#include "engine/audio/audio_service.h"
#include "engine/device/device.h"

SoundManager& SoundManager::Get(engine::App& app) { return app.Get<SoundManager>(); }

void SoundManager::PlaySingle(std::string_view name, float volume) {
  if (!PlayerData::Account(mApp).audio) return;
  if (auto clip = GameResPool::Get(mApp).GetAduioByName(name))
    mApp.Get<engine::AudioService>().PlayOneShot(*clip, volume);
}

void SoundManager::PlayVibrate() {
  if (PlayerData::Account(mApp).vibration) mApp.Get<engine::Device>().Vibrate(kVibrateMilliseconds);
}

void SoundManager::StartMusic() {
  if (mMusicStarted) return;
  // Set before the clip is looked up, so a call that finds no clip also uses up the single start.
  mMusicStarted = true;
  auto& audio = mApp.Get<engine::AudioService>();
  if (!audio.HasClip(kMusicClip)) return;
  audio.SetMuted(!PlayerData::Account(mApp).audio);
  audio.PlayMusic(kMusicClip);
}
