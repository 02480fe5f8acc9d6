#pragma once
// The program's sound backend on SDL_mixer: effects are decoded once and kept as chunks,
// music streams from its file. Paths are resolved through FileUtils.

#include <map>
#include <memory>
#include <string>

#include "engine/SoundBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class MixerSoundBackend : public SoundBackend {
public:
    // Opens the audio device; returns null (and logs why) when there is none.
    static std::unique_ptr<MixerSoundBackend> create();
    ~MixerSoundBackend() override;
    MixerSoundBackend(const MixerSoundBackend&) = delete;
    MixerSoundBackend& operator=(const MixerSoundBackend&) = delete;

    unsigned int playEffect(const std::string& path, bool loop) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override;

private:
    MixerSoundBackend() = default;
    Mix_Chunk* chunkFor(const std::string& path);

    std::map<std::string, Mix_Chunk*> chunks_;
    Mix_Music* music_ = nullptr;
    unsigned int nextEffectId_ = 1;
    int effectsVolume_ = 128;
};

}  // namespace eng
