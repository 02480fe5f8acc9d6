/*
 * Drives the SoundPlayer singleton through two backends. Most tests use the recording backend it
 * starts with, which logs calls and makes no sound, and read that log back; one test swaps in the
 * SDL mixer and asks SDL itself which channels are busy. Volumes belong to the player and outlast
 * a backend, while the log goes with the backend that wrote it. Each test begins and ends without
 * an instance, so neither volumes nor logs pass from one to the next.
 */
#include "engine/SoundPlayer.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/MixerSoundBackend.h"
#include "engine/RecordingSoundBackend.h"
#include "tests/support/ScopedEnv.h"

namespace {

using Call = eng::RecordingSoundBackend::Call;

// A quarter second of a 440 Hz square wave at `rate`.
eng::SharedPcm Tone(int rate) {
    auto pcm = std::make_shared<eng::PcmBuffer>();
    pcm->sampleRate = rate;
    // The integer division counts half waves, 880 a second, and odd ones are positive. At 22050 it
    // gives 0 up to i = 25 and 1 from i = 26, so the sign changes about every 25 samples.
    for (int i = 0; i < rate / 4; ++i)
        pcm->samples.push_back(static_cast<int16_t>((i * 880 / rate) % 2 ? 8000 : -8000));
    return pcm;
}

class SoundPlayerTest : public ::testing::Test {
protected:
    // The next getInstance then makes a new player with a recording backend.
    void SetUp() override { eng::SoundPlayer::destroyInstance(); }
    void TearDown() override { eng::SoundPlayer::destroyInstance(); }
    eng::SoundPlayer* player() { return eng::SoundPlayer::getInstance(); }
    // Asked for anew at every call, because setBackend replaces the object a kept pointer would
    // refer to.
    eng::RecordingSoundBackend* rec() { return player()->recording(); }
};

TEST_F(SoundPlayerTest, StartsWithARecordingBackendThatListsEffectsInOrder) {
    ASSERT_NE(rec(), nullptr);
    unsigned int first = player()->playEffect("Data/click3.mp3");
    unsigned int second = player()->playEffect("Data/right.mp3", true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(rec()->effectsPlayed(),
              (std::vector<std::string>{"Data/click3.mp3", "Data/right.mp3"}));
    // Has to be read before the calls below, which add their own events to the end of the log.
    EXPECT_TRUE(rec()->events().back().flag);  // the second one loops
    player()->stopAllEffects();
    player()->pauseAllEffects();
    player()->resumeAllEffects();
    EXPECT_EQ(rec()->count(Call::StopAllEffects), 1);
    EXPECT_EQ(rec()->count(Call::PauseAllEffects), 1);
    EXPECT_EQ(rec()->count(Call::ResumeAllEffects), 1);
}

// The player's answer follows the calls made to it, as no real track runs here.
TEST_F(SoundPlayerTest, MusicIsPlayingFromPlayUntilPauseOrStop) {
    EXPECT_FALSE(player()->isBackgroundMusicPlaying());
    player()->playBackgroundMusic("Data/MainMenu.mp3", true);
    EXPECT_TRUE(player()->isBackgroundMusicPlaying());
    player()->pauseBackgroundMusic();
    EXPECT_FALSE(player()->isBackgroundMusicPlaying());
    player()->resumeBackgroundMusic();
    EXPECT_TRUE(player()->isBackgroundMusicPlaying());

    // A stopped track is not brought back by a resume, only by a new play.
    player()->stopBackgroundMusic();
    player()->resumeBackgroundMusic();
    EXPECT_FALSE(player()->isBackgroundMusicPlaying());
    // A plain stop keeps the track's name; stopping with true also forgets it.
    EXPECT_EQ(rec()->currentMusic(), "Data/MainMenu.mp3");
    player()->stopBackgroundMusic(true);
    EXPECT_EQ(rec()->currentMusic(), "");

    player()->playBackgroundMusic("Data/title.mp3", false);
    EXPECT_TRUE(player()->isBackgroundMusicPlaying());
    EXPECT_FALSE(rec()->currentMusicLoops());
    // Two plays, two entries: the resumes in between start no track.
    EXPECT_EQ(rec()->musicStarted(),
              (std::vector<std::string>{"Data/MainMenu.mp3", "Data/title.mp3"}));
}

TEST_F(SoundPlayerTest, VolumesAreClampedAndCarriedToANewBackend) {
    // Values are held between 0 and 1: 1.5 becomes 1, and -1 below becomes 0.
    player()->setEffectsVolume(1.5f);
    player()->setBackgroundMusicVolume(0.7f);
    EXPECT_FLOAT_EQ(player()->getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(rec()->musicVolume(), 0.7f);
    player()->setEffectsVolume(-1.0f);
    EXPECT_FLOAT_EQ(rec()->effectsVolume(), 0.0f);

    player()->setBackend(std::make_unique<eng::RecordingSoundBackend>());
    // An empty log shows that this is the new backend, so the volumes read next were handed over
    // by the player.
    EXPECT_TRUE(rec()->effectsPlayed().empty());
    EXPECT_FLOAT_EQ(rec()->effectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(rec()->musicVolume(), 0.7f);
}

TEST_F(SoundPlayerTest, SoundsFromMemoryAreRecordedByNameWithTheirSamples) {
    EXPECT_FALSE(player()->isAudible());
    eng::SharedPcm tone = Tone(22050);
    unsigned int id = player()->playPcm("speech:apple", tone);
    EXPECT_NE(id, 0u);
    player()->playPcm("speech:nothing", std::make_shared<eng::PcmBuffer>());
    player()->playPcm("speech:null", nullptr);
    // Every call is in the log; only sounds that have samples count as played.
    EXPECT_EQ(rec()->count(Call::PlayPcm), 3);
    EXPECT_EQ(rec()->pcmPlayed(), std::vector<std::string>{"speech:apple"});
    // Compares pointers: the log holds the very buffer that was passed in, not a copy of it.
    EXPECT_EQ(rec()->events().front().pcm, tone);
    EXPECT_TRUE(rec()->effectsPlayed().empty());
}

// SDL's dummy audio driver stands in for a sound card, so the conversion to the device's
// format and the chunk's lifetime run as they do for the player.
TEST_F(SoundPlayerTest, TheMixerPlaysSoundsFromMemoryAtAnyRateUntilStopped) {
    // Must be set before the mixer is created, since SDL looks at the variable when it opens the
    // audio device.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::unique_ptr<eng::MixerSoundBackend> mixer = eng::MixerSoundBackend::create();
    if (!mixer) GTEST_SKIP() << "SDL's dummy audio driver does not open here";
    // The player owns the mixer from here on, and the local pointer is empty.
    player()->setBackend(std::move(mixer));
    EXPECT_TRUE(player()->isAudible());
    for (int rate : {22050, 44100, 16000}) {
        SCOPED_TRACE(rate);
        player()->playPcm("tone", Tone(rate));
        // With -1 SDL_mixer returns the number of busy channels. The tone lasts a quarter second,
        // so it is still playing when this is asked.
        EXPECT_EQ(Mix_Playing(-1), 1);
        // An empty sound takes no channel.
        player()->playPcm("empty", std::make_shared<eng::PcmBuffer>());
        EXPECT_EQ(Mix_Playing(-1), 1);
        // Sounds from memory are stopped along with the effects, which leaves no channel busy for
        // the next rate.
        player()->stopAllEffects();
        EXPECT_EQ(Mix_Playing(-1), 0);
    }
    // The backend frees what still plays when it goes.
    player()->playPcm("tone", Tone(22050));
    // No backend means back to a recording one, so the player is never without. The tone started
    // just above is still playing at this point.
    player()->setBackend(nullptr);
    EXPECT_NE(rec(), nullptr);
}

}  // namespace
