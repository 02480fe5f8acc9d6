#pragma once
// A sound backend that plays nothing and records every call, for tests and headless runs.
//
// Music state is kept simply: a track counts as playing from playMusic() (or a resumeMusic()
// after a pause) until stopMusic() or pauseMusic(). There is no clock, so a track that does
// not loop also counts as playing until it is stopped or paused.

#include <string>
#include <vector>

#include "engine/SoundBackend.h"

namespace eng {

class RecordingSoundBackend : public SoundBackend {
public:
    enum class Call {
        PlayEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        SetEffectsVolume,
        PlayPcm,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        SetMusicVolume,
    };
    struct Event {
        Call call;
        std::string path;     // PlayEffect, PlayMusic; the name for PlayPcm
        bool flag = false;    // loop for the plays, releaseData for StopMusic
        float volume = 0.0f;  // the two volume setters
        SharedPcm pcm;        // PlayPcm: the sound itself, so a test can check it is one
    };

    unsigned int playEffect(const std::string& path, bool loop) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    unsigned int playPcm(const std::string& name, SharedPcm pcm) override;
    bool isAudible() const override { return false; }

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override { return musicPlaying_; }

    // Every call in order.
    const std::vector<Event>& events() const { return events_; }
    // The effect paths played, in order ("Data/right.mp3", ...).
    std::vector<std::string> effectsPlayed() const;
    // The names of the sounds from memory played, in order ("speech:apple", ...); empty
    // buffers are not listed, as they play nothing.
    std::vector<std::string> pcmPlayed() const;
    // The music paths started, in order.
    std::vector<std::string> musicStarted() const;
    // How many calls of a kind were made.
    int count(Call call) const;
    // The track last started, empty after a stop that released it or before any play.
    const std::string& currentMusic() const { return currentMusic_; }
    bool currentMusicLoops() const { return currentMusicLoops_; }
    float effectsVolume() const { return effectsVolume_; }
    float musicVolume() const { return musicVolume_; }
    void clear();

private:
    void record(Call call, const std::string& path = std::string(), bool flag = false,
                float volume = 0.0f);

    std::vector<Event> events_;
    std::string currentMusic_;
    bool currentMusicLoops_ = false;
    bool musicLoaded_ = false;
    bool musicPlaying_ = false;
    unsigned int nextEffectId_ = 1;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
};

}  // namespace eng
