#pragma once
// The program's sound backend on SDL_mixer: effects are decoded once and kept as chunks,
// music streams from its file. Paths are resolved through FileUtils. A sound from memory is
// converted to the device's format into a chunk of its own, freed once its channel has
// finished with it.

#include <map>
#include <memory>
#include <string>
#include <vector>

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
    unsigned int playPcm(const std::string& name, SharedPcm pcm) override;
    bool isAudible() const override { return true; }

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override;

private:
    MixerSoundBackend() = default;
    Mix_Chunk* chunkFor(const std::string& path);
    // A converted sound from memory and the channel it plays on.
    struct PlayingPcm {
        int channel;
        Mix_Chunk* chunk;
        std::vector<unsigned char> data;  // the chunk's samples; the chunk does not own them
    };
    // Frees the sounds from memory whose channel no longer plays them.
    void releaseFinishedPcm();

    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<std::unique_ptr<PlayingPcm>> playingPcm_;
    Mix_Music* music_ = nullptr;
    unsigned int nextEffectId_ = 1;
    int effectsVolume_ = 128;
};

}  // namespace eng
