/*
 * Forwards sound requests to the installed backend and keeps the two volumes itself, so they
 * survive a change of backend. The single instance is created on first use with a recording
 * backend. backend_ is never null after that, which is why the forwarding methods do not check it.
 */
#include "engine/SoundPlayer.h"

#include <algorithm>

#include "engine/RecordingSoundBackend.h"

namespace eng {

namespace {
// Returns a reference to the pointer, so that creating and destroying the instance work on the
// same slot.
SoundPlayer*& instanceSlot() {
    static SoundPlayer* instance = nullptr;
    return instance;
}
// Limits to 0 through 1: 1.5 becomes 1 and -0.2 becomes 0.
float clampVolume(float volume) {
    return std::min(1.0f, std::max(0.0f, volume));
}
}  // namespace

SoundPlayer* SoundPlayer::getInstance() {
    SoundPlayer*& instance = instanceSlot();
    if (!instance) instance = new SoundPlayer();
    return instance;
}

void SoundPlayer::destroyInstance() {
    // Pointers from earlier getInstance() calls dangle after this, and the volumes chosen so far
    // are lost with the instance.
    delete instanceSlot();
    instanceSlot() = nullptr;
}

SoundPlayer::SoundPlayer() : backend_(new RecordingSoundBackend()) {}

void SoundPlayer::setBackend(std::unique_ptr<SoundBackend> backend) {
    if (backend_) {
        // Silences the old backend while it still exists; the assignment below destroys it.
        backend_->stopAllEffects();
        backend_->stopMusic(true);
    }
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingSoundBackend>();
    // A new backend starts at the volumes the game already chose.
    backend_->setEffectsVolume(effectsVolume_);
    backend_->setMusicVolume(musicVolume_);
}

RecordingSoundBackend* SoundPlayer::recording() const {
    return dynamic_cast<RecordingSoundBackend*>(backend_.get());
}

unsigned int SoundPlayer::playEffect(const std::string& path, bool loop) {
    return backend_->playEffect(path, loop);
}

unsigned int SoundPlayer::playPcm(const std::string& name, SharedPcm pcm) {
    // The handle is moved on, so the player itself keeps no hold on the buffer.
    return backend_->playPcm(name, std::move(pcm));
}

void SoundPlayer::stopAllEffects() {
    backend_->stopAllEffects();
}
void SoundPlayer::pauseAllEffects() {
    backend_->pauseAllEffects();
}
void SoundPlayer::resumeAllEffects() {
    backend_->resumeAllEffects();
}

void SoundPlayer::setEffectsVolume(float volume) {
    // Stores the limited value, so the getter reports what the backend was given and setBackend()
    // can pass on the same volume.
    effectsVolume_ = clampVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

void SoundPlayer::playBackgroundMusic(const std::string& path, bool loop) {
    backend_->playMusic(path, loop);
}

void SoundPlayer::stopBackgroundMusic(bool releaseData) {
    backend_->stopMusic(releaseData);
}
void SoundPlayer::pauseBackgroundMusic() {
    backend_->pauseMusic();
}
void SoundPlayer::resumeBackgroundMusic() {
    backend_->resumeMusic();
}

void SoundPlayer::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    backend_->setMusicVolume(musicVolume_);
}

bool SoundPlayer::isBackgroundMusicPlaying() const {
    return backend_->isMusicPlaying();
}

}  // namespace eng
