#pragma once
// What the sound player needs from an audio system. The program uses the SDL_mixer backend;
// tests and headless runs use the recording backend. Paths arrive as the game gives them
// ("Data/click3.mp3"); a backend that opens files resolves them through FileUtils.
// Sounds made in memory arrive as PCM buffers with a name that says what they are.

#include <string>

#include "engine/PcmBuffer.h"

namespace eng {

class SoundBackend {
public:
    virtual ~SoundBackend() = default;

    // Starts an effect; returns its id (never 0 for an effect that started).
    virtual unsigned int playEffect(const std::string& path, bool loop) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    // Starts a sound held in memory once, as an effect (its volume, stopped by
    // stopAllEffects); the backend keeps `pcm` alive while it plays. `name` is for the log and
    // for tests ("speech:apple"). Returns an id like playEffect; an empty buffer plays nothing.
    virtual unsigned int playPcm(const std::string& name, SharedPcm pcm) = 0;
    // False for a backend that reaches no loudspeaker (the recording one).
    virtual bool isAudible() const = 0;

    // Starts a music track, replacing whatever music was loaded.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    // Stops the music; with `releaseData` the loaded track is dropped as well.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual bool isMusicPlaying() const = 0;
};

}  // namespace eng
