/*
 * Checks the sound functions by the backend calls they cause. A recording backend sits behind the
 * sound player, so a test drives the functions and then reads which calls were made, in which
 * order and with which path, volume and flag. The functions keep their own state, the two volumes
 * and the current looping track, and this state outlives a player instance, so both have to be
 * reset between tests.
 */
#include "ui/Sound.h"

#include <gtest/gtest.h>

#include "engine/RecordingSoundBackend.h"
#include "engine/SoundPlayer.h"

using eng::RecordingSoundBackend;
using Call = RecordingSoundBackend::Call;

namespace {

// The sound state is process-wide; every test starts from the launch values with an empty
// recording.
class SoundTest : public ::testing::Test {
protected:
    // Dropping the player alone is not enough: StopMusic makes the functions forget a looping
    // track left by an earlier test. The recording is cleared last because the setters themselves
    // cause calls.
    void SetUp() override {
        eng::SoundPlayer::destroyInstance();
        StopMusic();
        SetSfxVol(1.0f);
        SetMusVol(0.8f);
        rec()->clear();
    }
    void TearDown() override { eng::SoundPlayer::destroyInstance(); }

    static RecordingSoundBackend* rec() { return eng::SoundPlayer::getInstance()->recording(); }
};

TEST_F(SoundTest, MusicVolumeIsCappedAndThresholdComparedInDouble) {
    struct Case {
        float set;
        float stored;
        bool pauses;
    };
    const Case cases[] = {
        {0.8f, 0.7f, false},  {0.7f, 0.7f, false}, {0.5f, 0.5f, false},
        {0.1f, 0.1f, false},  // the float nearest 0.1 lies above the double 0.1: still on
        {0.09f, 0.09f, true}, {0.0f, 0.0f, true},
    };
    // A looping track has to be current first, since the resume expected below happens only with
    // one.
    PlayMusic("MainMenu.mp3", true);
    for (const Case& c : cases) {
        rec()->clear();
        SetMusVol(c.set);
        EXPECT_FLOAT_EQ(GetMusVol(), c.stored) << c.set;
        // The assertion stops the test before events()[0] would index an empty list.
        ASSERT_FALSE(rec()->events().empty());
        EXPECT_EQ(rec()->events()[0].call, Call::SetMusicVolume);
        EXPECT_FLOAT_EQ(rec()->events()[0].volume, c.stored);
        EXPECT_EQ(rec()->count(Call::PauseMusic), c.pauses ? 1 : 0) << c.set;
        // Switched on with a current track: a resume, never a restart.
        EXPECT_EQ(rec()->count(Call::ResumeMusic), c.pauses ? 0 : 1) << c.set;
        EXPECT_EQ(rec()->count(Call::PlayMusic), 0);
    }
}

TEST_F(SoundTest, MusicVolumeWithoutTrackDoesNotResume) {
    // SetUp leaves no current track and 0.5 counts as on, so the missing track is the only thing
    // that holds the resume back.
    SetMusVol(0.5f);
    EXPECT_EQ(rec()->count(Call::ResumeMusic), 0);
}

TEST_F(SoundTest, EffectsOffStopsThemAndPlaysNothing) {
    EXPECT_GT(PlayEffect("click3.mp3"), 0);
    SetSfxVol(0.0f);
    EXPECT_EQ(rec()->count(Call::StopAllEffects), 1);
    EXPECT_EQ(PlayEffect("click3.mp3"), -1);
    // Still one entry: the call that returned -1 never reached the backend. The folder is added on
    // the way there.
    EXPECT_EQ(rec()->effectsPlayed(), std::vector<std::string>{"Data/click3.mp3"});

    SetSfxVol(0.8f);
    EXPECT_FLOAT_EQ(GetSfxVol(), 0.8f);
    EXPECT_FLOAT_EQ(rec()->effectsVolume(), 0.8f);
    EXPECT_GT(PlayEffect("right.mp3"), 0);
    EXPECT_EQ(rec()->effectsPlayed().back(), "Data/right.mp3");
}

TEST_F(SoundTest, LoopingTrackAskedTwiceStartsOnce) {
    PlayMusic("MainMenu.mp3", true);
    PlayMusic("MainMenu.mp3", true);
    EXPECT_EQ(rec()->musicStarted(), std::vector<std::string>{"Data/MainMenu.mp3"});
    EXPECT_TRUE(rec()->currentMusicLoops());
    PlayMusic("title.mp3", true);
    EXPECT_EQ(rec()->musicStarted().back(), "Data/title.mp3");
}

TEST_F(SoundTest, NonLoopingTrackIsNotRememberedNorRestarted) {
    PlayMusic("title.mp3", false);
    PlayMusic("title.mp3", false);
    EXPECT_EQ(rec()->count(Call::PlayMusic), 2);
    rec()->pauseMusic();  // as if the app went to the background
    rec()->clear();
    // Only looping tracks are remembered, so there is nothing to restart although the music is
    // paused.
    ResumeMusic();
    EXPECT_TRUE(rec()->events().empty());
}

TEST_F(SoundTest, ResumeRestartsTheLoopingTrackOnlyWhenNothingPlays) {
    PlayMusic("MainMenu.mp3", true);
    rec()->clear();
    ResumeMusic();  // still playing: nothing to do
    EXPECT_TRUE(rec()->events().empty());

    rec()->pauseMusic();
    rec()->clear();
    ResumeMusic();
    // A restart is three calls in this order: stop without the flag, set the volume, play with the
    // loop flag. The volume is 0.7 because the 0.8 from SetUp was capped when it was stored.
    ASSERT_EQ(rec()->events().size(), 3u);
    EXPECT_EQ(rec()->events()[0].call, Call::StopMusic);
    EXPECT_FALSE(rec()->events()[0].flag);
    EXPECT_EQ(rec()->events()[1].call, Call::SetMusicVolume);
    EXPECT_FLOAT_EQ(rec()->events()[1].volume, 0.7f);
    EXPECT_EQ(rec()->events()[2].call, Call::PlayMusic);
    EXPECT_EQ(rec()->events()[2].path, "Data/MainMenu.mp3");
    EXPECT_TRUE(rec()->events()[2].flag);
}

TEST_F(SoundTest, ResumeWithMusicOffRestartsPaused) {
    PlayMusic("MainMenu.mp3", true);
    SetMusVol(0.0f);
    rec()->clear();
    ResumeMusic();
    ASSERT_EQ(rec()->events().size(), 3u);
    // With the volume at 0 the middle call is a pause in place of the volume call; the track is
    // still handed to the backend.
    EXPECT_EQ(rec()->events()[1].call, Call::PauseMusic);
    EXPECT_EQ(rec()->events()[2].call, Call::PlayMusic);
}

TEST_F(SoundTest, StopThenResumePlaysNothing) {
    PlayMusic("MainMenu.mp3", true);
    StopMusic();
    EXPECT_EQ(rec()->events().back().call, Call::StopMusic);
    EXPECT_FALSE(rec()->events().back().flag);  // the track's data stays loaded
    rec()->clear();
    ResumeMusic();
    EXPECT_EQ(rec()->count(Call::PlayMusic), 0);
    // The track is no longer current, so asking for it again starts it.
    PlayMusic("MainMenu.mp3", true);
    EXPECT_EQ(rec()->count(Call::PlayMusic), 1);
}

TEST_F(SoundTest, MusicOffStillStartsTheTrackAfterPausing) {
    SetMusVol(0.0f);
    rec()->clear();
    PlayMusic("title.mp3", true);
    ASSERT_EQ(rec()->events().size(), 2u);
    EXPECT_EQ(rec()->events()[0].call, Call::PauseMusic);
    EXPECT_EQ(rec()->events()[1].call, Call::PlayMusic);
}

}  // namespace
