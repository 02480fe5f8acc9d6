#pragma once
// The game's sound player: short effects and one background music track, each with its own
// volume (0.0 … 1.0). One process-wide instance; the audio work is done by a backend.
// Until a backend is installed the player records into a RecordingSoundBackend, so headless
// runs and tests never need an audio device.

#include <memory>
#include <string>

#include "engine/SoundBackend.h"

namespace eng {

class RecordingSoundBackend;

class SoundPlayer {
public:
    static SoundPlayer* getInstance();
    // Drops the instance and its backend; the next getInstance() starts afresh. For tests.
    static void destroyInstance();

    // Takes ownership of the backend; the previous one is stopped and destroyed.
    // A null backend installs a fresh recording backend.
    void setBackend(std::unique_ptr<SoundBackend> backend);
    SoundBackend* backend() const { return backend_.get(); }
    // The backend as a recording backend, or null when another kind is installed.
    RecordingSoundBackend* recording() const;

    // Effects. `path` is relative to the resource root ("Data/click3.mp3") or absolute.
    unsigned int playEffect(const std::string& path, bool loop = false);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }
    // Plays a sound made in memory once, as an effect (see SoundBackend::playPcm).
    unsigned int playPcm(const std::string& name, SharedPcm pcm);
    // False while sounds reach no loudspeaker (no audio device, or a headless run).
    bool isAudible() const { return backend_->isAudible(); }

    // Background music: playing a track replaces the one that was loaded.
    void playBackgroundMusic(const std::string& path, bool loop = false);
    // Stops the music; with `releaseData` the track's data is dropped too.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float volume);
    bool isBackgroundMusicPlaying() const;

private:
    SoundPlayer();

    std::unique_ptr<SoundBackend> backend_;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
};

}  // namespace eng
