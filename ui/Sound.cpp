/*
 * Keeps the two volumes and the name of the current looping track in file-level variables and
 * steers the engine's sound player from them. Volume changes, track requests and the return to the
 * foreground all consult this state, so a switched-off effect is not sent to the player and a
 * repeated request for the looping track leaves it running.
 */
#include "ui/Sound.h"

#include <string>

#include "engine/SoundPlayer.h"

namespace {

// The thresholds are double constants and every comparison widens the float, so the float
// nearest 0.1 (slightly above the double 0.1) counts as switched on.
constexpr double kOffThreshold = 0.1;
constexpr double kMusicCap = 0.7;

float sfxVolume = 1.0f;
float musicVolume = 0.8f;
std::string currentMusic;
bool currentMusicLoops = false;

bool IsOff(float volume) {
    return static_cast<double>(volume) <= kOffThreshold;
}

std::string DataPath(const char* name) {
    return std::string("Data/") + (name ? name : "");
}

eng::SoundPlayer* Player() {
    return eng::SoundPlayer::getInstance();
}

}  // namespace

float GetSfxVol() {
    return sfxVolume;
}

float GetMusVol() {
    return musicVolume;
}

void SetSfxVol(float v) {
    sfxVolume = v;
    if (IsOff(v)) {
        Player()->stopAllEffects();
    } else {
        Player()->setEffectsVolume(v);
    }
}

void SetMusVol(float v) {
    // Capped before it is stored, so 0.9 becomes 0.7; the starting 0.8 stays in effect until the
    // first call.
    musicVolume = static_cast<double>(v) > kMusicCap ? static_cast<float>(kMusicCap) : v;
    Player()->setBackgroundMusicVolume(musicVolume);
    if (IsOff(musicVolume)) {
        Player()->pauseBackgroundMusic();
    } else if (!currentMusic.empty()) {
        Player()->resumeBackgroundMusic();
    }
}

void PreloadSfx() {}

int PlayEffect(const char* name) {
    if (IsOff(sfxVolume)) return -1;
    return static_cast<int>(Player()->playEffect(DataPath(name), false));
}

void PlayMusic(const char* name, bool loop) {
    if (IsOff(musicVolume)) Player()->pauseBackgroundMusic();
    const std::string track = name ? name : "";
    if (track == currentMusic) return;
    if (loop) {
        currentMusic = track;
        currentMusicLoops = true;
    } else {
        // With no name remembered, a later request for the earlier looping track starts it anew,
        // and ResumeMusic does not bring back a one-shot.
        currentMusic.clear();
        currentMusicLoops = false;
    }
    Player()->playBackgroundMusic(DataPath(name), loop);
}

void ResumeMusic() {
    if (Player()->isBackgroundMusicPlaying()) return;
    if (currentMusic.empty() || !currentMusicLoops) return;
    Player()->stopBackgroundMusic(false);
    if (IsOff(musicVolume)) {
        Player()->pauseBackgroundMusic();
    } else {
        Player()->setBackgroundMusicVolume(musicVolume);
    }
    Player()->playBackgroundMusic(DataPath(currentMusic.c_str()), currentMusicLoops);
}

void StopMusic() {
    // Forgotten so that asking for the same track again gets past the comparison in PlayMusic and
    // starts it.
    currentMusic.clear();
    Player()->stopBackgroundMusic(false);
}
