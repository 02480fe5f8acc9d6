#include "engine/MixerSoundBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/QuietAudioLibrary.h"

namespace eng {

namespace {
int toMixerVolume(float volume) {
    int level = static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
    return level < 0 ? 0 : (level > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : level);
}
}  // namespace

std::unique_ptr<MixerSoundBackend> MixerSoundBackend::create() {
    QuietAudioLibrary quietWhileOpening;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogWarning("Sound: no audio subsystem (%s)", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        LogWarning("Sound: cannot open the audio device (%s)", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(16);
    return std::unique_ptr<MixerSoundBackend>(new MixerSoundBackend());
}

MixerSoundBackend::~MixerSoundBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerSoundBackend::chunkFor(const std::string& path) {
    auto found = chunks_.find(path);
    if (found != chunks_.end()) return found->second;
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (!chunk) {
        LogWarning("Sound: cannot load effect %s (%s)", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[path] = chunk;
    return chunk;
}

unsigned int MixerSoundBackend::playEffect(const std::string& path, bool loop) {
    Mix_Chunk* chunk = chunkFor(path);
    // A missing file still gets an id: callers only keep it and never look at it.
    if (chunk) {
        Mix_VolumeChunk(chunk, effectsVolume_);
        Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    return nextEffectId_++;
}

void MixerSoundBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
}
void MixerSoundBackend::pauseAllEffects() {
    Mix_Pause(-1);
}
void MixerSoundBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

void MixerSoundBackend::setEffectsVolume(float volume) {
    effectsVolume_ = toMixerVolume(volume);
    Mix_Volume(-1, effectsVolume_);
}

void MixerSoundBackend::playMusic(const std::string& path, bool loop) {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    music_ = Mix_LoadMUS(fullPath.c_str());
    if (!music_) {
        LogWarning("Sound: cannot load music %s (%s)", fullPath.c_str(), Mix_GetError());
        return;
    }
    Mix_PlayMusic(music_, loop ? -1 : 0);
}

void MixerSoundBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
}

void MixerSoundBackend::pauseMusic() {
    Mix_PauseMusic();
}
void MixerSoundBackend::resumeMusic() {
    Mix_ResumeMusic();
}
void MixerSoundBackend::setMusicVolume(float volume) {
    Mix_VolumeMusic(toMixerVolume(volume));
}

bool MixerSoundBackend::isMusicPlaying() const {
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

}  // namespace eng
