#include "engine/audio/mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/app/log.h"

namespace engine {

namespace {

constexpr int kChannels = 16;
constexpr int kMusicChannel = 0;  ///< the rest play one-shots
constexpr int kOneShotGroup = 1;

/// SDL_mixer's codecs are loaded for the whole process: the last backend to
/// close unloads them.
int sOpenBackends = 0;

int MixVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning(std::string("audio: the audio system did not start, playing no sound: ") + SDL_GetError());
    return nullptr;
  }
  int codecs = Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    LogWarning(std::string("audio: the audio device did not open, playing no sound: ") + Mix_GetError());
    if (sOpenBackends == 0) Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  if ((codecs & MIX_INIT_OGG) == 0) LogWarning(std::string("audio: OGG clips cannot be decoded: ") + Mix_GetError());
  ++sOpenBackends;
  Mix_MasterVolume(MIX_MAX_VOLUME);  // process-wide: an earlier App may have muted it
  Mix_AllocateChannels(kChannels);
  Mix_GroupChannels(kMusicChannel + 1, kChannels - 1, kOneShotGroup);
  return std::unique_ptr<MixerBackend>(new MixerBackend());
}

MixerBackend::~MixerBackend() {
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : mChunks) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  if (--sOpenBackends == 0) Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string MixerBackend::Load(const std::string& name, const std::filesystem::path& file) {
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (!chunk) return Mix_GetError();
  auto [it, added] = mChunks.emplace(name, chunk);
  if (!added) {
    Mix_FreeChunk(it->second);  // halts any channel still playing it
    it->second = chunk;
  }
  return {};
}

Mix_Chunk* MixerBackend::Find(std::string_view name) const {
  auto it = mChunks.find(name);
  return it == mChunks.end() ? nullptr : it->second;
}

void MixerBackend::Play(std::string_view name, float volume) {
  Mix_Chunk* chunk = Find(name);
  if (!chunk) return;
  // A free channel, or else the oldest one-shot gives way to the new one.
  int channel = Mix_GroupAvailable(kOneShotGroup);
  if (channel < 0) {
    channel = Mix_GroupOldest(kOneShotGroup);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
  }
  // The volume is set while the channel is silent, so no sample plays too loud.
  Mix_Volume(channel, MixVolume(volume));
  Mix_PlayChannel(channel, chunk, 0);
}

void MixerBackend::StartMusic(std::string_view name, float volume) {
  Mix_Chunk* chunk = Find(name);
  if (!chunk) return;
  Mix_HaltChannel(kMusicChannel);
  Mix_Volume(kMusicChannel, MixVolume(volume));
  Mix_PlayChannel(kMusicChannel, chunk, -1);
}

void MixerBackend::StopMusic() { Mix_HaltChannel(kMusicChannel); }

void MixerBackend::SetMusicVolume(float volume) { Mix_Volume(kMusicChannel, MixVolume(volume)); }

void MixerBackend::SetMasterVolume(float volume) { Mix_MasterVolume(MixVolume(volume)); }

}  // namespace engine
