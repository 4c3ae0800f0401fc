/*
 * Keeps the set of known clip names and the volume state, and forwards playback to the mixer when
 * there is one. Without a mixer the same checks and state changes still run, and one-shots go into
 * a bounded list instead. Clips have to be loaded before they are asked for, since both play calls
 * pass through Known first.
 */
#include "engine/audio/audio_service.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "engine/app/app.h"
#include "engine/app/log.h"
#include "engine/audio/mixer_backend.h"

namespace engine {

namespace {

// NaN fails both comparisons inside std::clamp and would come out unchanged, so it is turned into
// silence first.
float Clamp(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

bool IsClipFile(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".wav" || ext == ".ogg";
}

}  // namespace

AudioService::AudioService(App& app) {
  if (!app.Headless()) mMixer = MixerBackend::Open();
}

// Defined here, where MixerBackend is a complete type, because the unique_ptr member has to delete
// it.
AudioService::~AudioService() = default;

void AudioService::LoadClips(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    throw std::runtime_error("audio: the clip folder " + folder.string() + " is not there");
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error code, so an entry whose type cannot be read is passed over without ending
    // the listing through ec.
    std::error_code typeError;
    if (it->is_regular_file(typeError) && IsClipFile(it->path())) files.push_back(it->path());
  }
  if (ec) throw std::runtime_error("audio: cannot list the clip folder " + folder.string() + ": " + ec.message());
  // Directory order is unspecified. Sorting fixes which file wins a shared name: "a.ogg" comes
  // before "a.wav".
  std::sort(files.begin(), files.end());

  // Holds the names from this call only, so duplicates within a folder are skipped while a later
  // call can still replace earlier clips.
  std::set<std::string, std::less<>> loaded;
  for (const auto& file : files) {
    std::string name = file.stem().string();
    if (!loaded.insert(name).second) {
      LogWarning("audio: " + file.string() + " is skipped: another file already gave a clip named \"" + name + "\"");
      continue;
    }
    if (mMixer) {
      if (std::string error = mMixer->Load(name, file); !error.empty()) {
        LogWarning("audio: cannot decode " + file.string() + ": " + error);
        continue;
      }
    }
    mClips.insert(name);
    mReportedMissing.erase(name);
  }
}

bool AudioService::Known(std::string_view name) {
  if (HasClip(name)) return true;
  if (mReportedMissing.insert(std::string(name)).second)
    LogWarning("audio: there is no clip named \"" + std::string(name) + "\"; it is not played");
  return false;
}

void AudioService::PlayOneShot(std::string_view name, float volume) {
  if (!Known(name)) return;
  if (mMixer)
    mMixer->Play(name, Clamp(volume));
  else {
    if (mPlayed.size() == kPlayedKept) mPlayed.pop_front();
    mPlayed.push_back({std::string(name), Clamp(volume)});
  }
}

void AudioService::PlayMusic(std::string_view name) {
  // StopMusic clears mMusic, so the same clip can be started again after a stop.
  if (!Known(name) || mMusic == name) return;
  mMusic = name;
  if (mMixer) mMixer->StartMusic(name, mMusicVolume);
}

void AudioService::StopMusic() {
  mMusic.clear();
  if (mMixer) mMixer->StopMusic();
}

void AudioService::SetMusicVolume(float volume) {
  mMusicVolume = Clamp(volume);
  if (mMixer) mMixer->SetMusicVolume(mMusicVolume);
}

void AudioService::SetMasterVolume(float volume) {
  mMasterVolume = Clamp(volume);
  ApplyMaster();
}

void AudioService::SetMuted(bool muted) {
  mMuted = muted;
  ApplyMaster();
}

void AudioService::ApplyMaster() {
  // Mute leaves mMasterVolume alone: a volume of 0.5 set while muted is heard once the mute is
  // lifted.
  if (mMixer) mMixer->SetMasterVolume(mMuted ? 0.0f : mMasterVolume);
}

}  // namespace engine
