/*
 * Plays effects, PCM from memory and one music track through SDL_mixer's global state, which
 * create() opens and the destructor closes. Effect files go through chunkFor(), which caches a
 * decoded chunk per path, while playPcm() builds a one-off chunk over a converted buffer and parks
 * both in playingPcm_. No callback reports the end of a sound; releaseFinishedPcm() sweeps that
 * list at the next playPcm(), stopAllEffects() or destruction. Effects and PCM compete for the
 * same mixer channels, and music runs beside them.
 */
#include "engine/MixerSoundBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/QuietAudioLibrary.h"

namespace eng {

namespace {
// Scales 0..1 to SDL_mixer's 0..128 and clamps the rest: 0.5 gives 64, while 1.5 gives 192 and is
// cut to 128.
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
    // 1024 frames a buffer: a sound starts within 23 ms of being asked for (a spoken word
    // should follow its question at once), and the mixer still has ample time per buffer.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        LogWarning("Sound: cannot open the audio device (%s)", Mix_GetError());
        // The steps above are undone by hand, since no backend object exists yet whose destructor
        // would do it.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(16);
    return std::unique_ptr<MixerSoundBackend>(new MixerSoundBackend());
}

MixerSoundBackend::~MixerSoundBackend() {
    // Halting first leaves the channels idle, so the sweep frees each remaining PCM chunk. Chunks
    // and music have to go before the device is closed.
    Mix_HaltChannel(-1);
    releaseFinishedPcm();
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The key is the path as the caller gave it. A failed load is not cached, so the next request
// tries the file again.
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

unsigned int MixerSoundBackend::playPcm(const std::string& name, SharedPcm pcm) {
    releaseFinishedPcm();
    // Taken before anything can fail, so the early returns below also hand out a fresh id.
    const unsigned int id = nextEffectId_++;
    if (!pcm || pcm->empty()) return id;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) return id;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, pcm->sampleRate, format,
                          static_cast<Uint8>(channels), rate) < 0) {
        LogWarning("Sound: cannot convert %s (%s)", name.c_str(), SDL_GetError());
        return id;
    }
    auto playing = std::make_unique<PlayingPcm>();
    const size_t bytes = pcm->samples.size() * sizeof(int16_t);
    cvt.len = static_cast<int>(bytes);
    // SDL converts in place and may need len_mult times the input on the way. 1,000 mono samples
    // are 2,000 bytes; for a 16-bit stereo device at the same rate they become 4,000.
    playing->data.resize(bytes * static_cast<size_t>(cvt.len_mult));
    std::memcpy(playing->data.data(), pcm->samples.data(), bytes);
    cvt.buf = playing->data.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        LogWarning("Sound: cannot convert %s (%s)", name.c_str(), SDL_GetError());
        return id;
    }
    // Cuts the spare room off before the chunk takes its length, or the leftover bytes would be
    // played too.
    playing->data.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    // The chunk points straight into data, so the buffer must not be resized or freed until the
    // channel is done with it.
    playing->chunk =
        Mix_QuickLoad_RAW(playing->data.data(), static_cast<Uint32>(playing->data.size()));
    if (!playing->chunk) {
        LogWarning("Sound: cannot play %s (%s)", name.c_str(), Mix_GetError());
        return id;
    }
    Mix_VolumeChunk(playing->chunk, effectsVolume_);
    playing->channel = Mix_PlayChannel(-1, playing->chunk, 0);
    if (playing->channel < 0) {
        LogDebug("Sound: no free channel for %s", name.c_str());
        // This chunk never reached playingPcm_, so the sweep would not find it.
        Mix_FreeChunk(playing->chunk);
        return id;
    }
    playingPcm_.push_back(std::move(playing));
    return id;
}

void MixerSoundBackend::releaseFinishedPcm() {
    for (auto it = playingPcm_.begin(); it != playingPcm_.end();) {
        // Mix_Playing() counts a paused channel as playing, so a paused sound keeps its buffer.
        PlayingPcm& p = **it;
        // A channel that went on to another chunk has finished with this one.
        if (Mix_Playing(p.channel) && Mix_GetChunk(p.channel) == p.chunk) {
            ++it;
            continue;
        }
        Mix_FreeChunk(p.chunk);
        it = playingPcm_.erase(it);
    }
}

void MixerSoundBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    releaseFinishedPcm();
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
    // The old track is freed before the new one loads; if that load fails, music_ is null and
    // nothing plays.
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

// Without releaseData the track stays loaded until the next playMusic(), a releasing stop or the
// destructor.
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
    // SDL_mixer reports a paused track as playing, hence the second test.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

}  // namespace eng
