/*
 * Appends each playback call to an event log and keeps a little state beside it for the music and
 * volume queries. The lists and counts are worked out by rescanning that log, so they follow call
 * order and cover only what came after the last clear().
 */
#include "engine/RecordingSoundBackend.h"

namespace eng {

void RecordingSoundBackend::record(Call call, const std::string& path, bool flag, float volume) {
    events_.push_back(Event{call, path, flag, volume, nullptr});
}

unsigned int RecordingSoundBackend::playEffect(const std::string& path, bool loop) {
    record(Call::PlayEffect, path, loop);
    return nextEffectId_++;
}

void RecordingSoundBackend::stopAllEffects() {
    record(Call::StopAllEffects);
}
void RecordingSoundBackend::pauseAllEffects() {
    record(Call::PauseAllEffects);
}
void RecordingSoundBackend::resumeAllEffects() {
    record(Call::ResumeAllEffects);
}

void RecordingSoundBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    record(Call::SetEffectsVolume, std::string(), false, volume);
}

unsigned int RecordingSoundBackend::playPcm(const std::string& name, SharedPcm pcm) {
    // Built here because record() always stores a null sound; the event shares ownership of the
    // buffer until the log is cleared.
    events_.push_back(Event{Call::PlayPcm, name, false, 0.0f, std::move(pcm)});
    // Shares its counter with playEffect, so an effect followed by a sound from memory gets ids 1
    // and 2.
    return nextEffectId_++;
}

void RecordingSoundBackend::playMusic(const std::string& path, bool loop) {
    record(Call::PlayMusic, path, loop);
    currentMusic_ = path;
    currentMusicLoops_ = loop;
    musicLoaded_ = true;
    musicPlaying_ = true;
}

void RecordingSoundBackend::stopMusic(bool releaseData) {
    record(Call::StopMusic, std::string(), releaseData);
    musicPlaying_ = false;
    // A stopped track can only be started again by playMusic, like the real player.
    musicLoaded_ = false;
    // Without a release the track's name and loop flag stay readable, though resumeMusic can no
    // longer start it.
    if (releaseData) {
        currentMusic_.clear();
        currentMusicLoops_ = false;
    }
}

void RecordingSoundBackend::pauseMusic() {
    record(Call::PauseMusic);
    musicPlaying_ = false;
}

void RecordingSoundBackend::resumeMusic() {
    record(Call::ResumeMusic);
    // The call is logged either way, but play, stop, resume leaves the music silent while play,
    // pause, resume has it playing.
    if (musicLoaded_) musicPlaying_ = true;
}

void RecordingSoundBackend::setMusicVolume(float volume) {
    musicVolume_ = volume;
    record(Call::SetMusicVolume, std::string(), false, volume);
}

std::vector<std::string> RecordingSoundBackend::effectsPlayed() const {
    std::vector<std::string> paths;
    for (const auto& e : events_) {
        if (e.call == Call::PlayEffect) paths.push_back(e.path);
    }
    return paths;
}

std::vector<std::string> RecordingSoundBackend::pcmPlayed() const {
    std::vector<std::string> names;
    for (const auto& e : events_) {
        // Null or empty buffers still got an event and an id, so count(Call::PlayPcm) can exceed
        // the length of this list.
        if (e.call == Call::PlayPcm && e.pcm && !e.pcm->empty()) names.push_back(e.path);
    }
    return names;
}

std::vector<std::string> RecordingSoundBackend::musicStarted() const {
    std::vector<std::string> paths;
    for (const auto& e : events_) {
        if (e.call == Call::PlayMusic) paths.push_back(e.path);
    }
    return paths;
}

int RecordingSoundBackend::count(Call call) const {
    int n = 0;
    for (const auto& e : events_) n += e.call == call ? 1 : 0;
    return n;
}

void RecordingSoundBackend::clear() {
    // Only the log goes: music state, volumes and the next id carry on, so a track can still count
    // as playing while musicStarted() is empty.
    events_.clear();
}

}  // namespace eng
