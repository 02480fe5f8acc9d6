// The word speaker: words are made off the main thread and played by name through the sound
// player; the 发音 switch is remembered and silences it; without voice data it is silent and
// says so once.

#include "ui/WordSpeaker.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/LogCapture.h"
#include "engine/MainThreadQueue.h"
#include "engine/RecordingSoundBackend.h"
#include "engine/SoundPlayer.h"
#include "engine/TestDriver.h"
#include "ui/EspeakSynthesizer.h"

namespace {

// A voice that makes each word a few samples long and, while closed, holds the worker inside
// Synthesize until the test opens it: what the main thread does meanwhile cannot depend on
// the worker. Shared with the test, which keeps a pointer after the speaker owns it.
class GatedVoice : public SpeechSynthesizer {
public:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = true;
        std::vector<std::string> made;  // words asked for, in order
        std::string inside;             // the word being made, while held
        int opens = 0;
    };
    explicit GatedVoice(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}

    bool Open(std::string&) override {
        std::lock_guard<std::mutex> lock(gate_->mutex);
        ++gate_->opens;
        return true;
    }
    eng::PcmBuffer Synthesize(const std::string& word) override {
        std::unique_lock<std::mutex> lock(gate_->mutex);
        gate_->made.push_back(word);
        gate_->inside = word;
        gate_->changed.notify_all();
        gate_->changed.wait(lock, [this] { return gate_->open; });
        gate_->inside.clear();
        eng::PcmBuffer pcm;
        pcm.sampleRate = 8000;
        pcm.samples.assign(word.size() * 10, 1000);
        return pcm;
    }

private:
    std::shared_ptr<Gate> gate_;
};

class WordSpeakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tesvo-speech-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        previous = eng::FileUtils::getInstance()->getWritablePath();
        eng::FileUtils::getInstance()->setWritablePath(directory);
        eng::SoundPlayer::destroyInstance();
        eng::MainThreadQueue::clear();
        driver = std::make_unique<eng::TestDriver>(854, 480);
        gate = std::make_shared<GatedVoice::Gate>();
    }
    void TearDown() override {
        driver.reset();
        eng::FileUtils::getInstance()->setWritablePath(previous);
        std::filesystem::remove_all(directory);
    }

    std::unique_ptr<WordSpeaker> GatedSpeaker() {
        return std::make_unique<WordSpeaker>(std::make_unique<GatedVoice>(gate));
    }
    void CloseGate() {
        std::lock_guard<std::mutex> lock(gate->mutex);
        gate->open = false;
    }
    void OpenGate() {
        std::lock_guard<std::mutex> lock(gate->mutex);
        gate->open = true;
        gate->changed.notify_all();
    }
    // Waits (without a clock) until the worker is held making `word`.
    void AwaitInside(const std::string& word) {
        std::unique_lock<std::mutex> lock(gate->mutex);
        gate->changed.wait(lock, [&] { return gate->inside == word; });
    }
    std::vector<std::string> Made() {
        std::lock_guard<std::mutex> lock(gate->mutex);
        return gate->made;
    }
    static std::vector<std::string> Heard() {
        return eng::SoundPlayer::getInstance()->recording()->pcmPlayed();
    }

    std::string directory, previous;
    std::unique_ptr<eng::TestDriver> driver;
    std::shared_ptr<GatedVoice::Gate> gate;
};

TEST_F(WordSpeakerTest, TheRecordingBackendHearsAWordOfTheRealVoice) {
    WordSpeaker speaker(std::make_unique<EspeakSynthesizer>());
    speaker.Prepare({"apple", "window"});
    speaker.WaitUntilIdle();
    if (speaker.HasNoVoice()) GTEST_SKIP() << "espeak-ng has no voice data here";
    EXPECT_TRUE(speaker.IsCached("window"));
    // Prepared, so it plays inside the call, without a frame.
    speaker.Speak("apple");
    ASSERT_EQ(Heard(), std::vector<std::string>{"speech:apple"});
    const eng::SharedPcm& pcm = eng::SoundPlayer::getInstance()->recording()->events().back().pcm;
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->sampleRate, 22050);
    // A spoken two-syllable word: more than a tenth and less than two seconds.
    EXPECT_GT(pcm->seconds(), 0.1);
    EXPECT_LT(pcm->seconds(), 2.0);
    // Text that looks like markup or phoneme codes is only text; control characters go.
    speaker.Speak("<b>[[h@'loU]]\x01");
    speaker.WaitUntilIdle();
    driver->step();
    EXPECT_EQ(Heard().back(), "speech:<b>[[h@'loU]]\x01");
}

TEST_F(WordSpeakerTest, SpeakReturnsAtOnceAndTheNewestWordWins) {
    std::unique_ptr<WordSpeaker> speaker = GatedSpeaker();
    CloseGate();
    speaker->Speak("apple");
    // The worker is held inside the voice, and Speak has long returned: nothing plays yet.
    AwaitInside("apple");
    speaker->Speak("pear");
    speaker->Speak("plum");
    driver->step(3);
    EXPECT_TRUE(Heard().empty());
    OpenGate();
    speaker->WaitUntilIdle();
    // Made, but a word only plays on the main thread, at the next frame.
    EXPECT_TRUE(Heard().empty());
    driver->step();
    // "apple" was already being made and stays cached; "pear" was replaced before it began.
    EXPECT_EQ(Heard(), std::vector<std::string>{"speech:plum"});
    EXPECT_EQ(Made(), (std::vector<std::string>{"apple", "plum"}));
    speaker->Speak("apple");
    EXPECT_EQ(Heard(), (std::vector<std::string>{"speech:plum", "speech:apple"}));
}

TEST_F(WordSpeakerTest, PrepareMakesALevelAheadAndANewLevelReplacesWhatIsLeft) {
    std::unique_ptr<WordSpeaker> speaker = GatedSpeaker();
    CloseGate();
    speaker->Prepare({"one", "two", "three"});
    AwaitInside("one");
    // A new level before the old one is made: its words replace the rest, and a word spoken
    // meanwhile goes first.
    speaker->Prepare({"four", "five", "five", ""});
    speaker->Speak("six");
    OpenGate();
    speaker->WaitUntilIdle();
    driver->step();
    EXPECT_EQ(Made(), (std::vector<std::string>{"one", "six", "four", "five"}));
    EXPECT_EQ(Heard(), std::vector<std::string>{"speech:six"});
    for (const char* word : {"one", "four", "five", "six"}) EXPECT_TRUE(speaker->IsCached(word));
    EXPECT_FALSE(speaker->IsCached("two"));
    // Cached words are not made again.
    speaker->Prepare({"four", "one"});
    speaker->WaitUntilIdle();
    EXPECT_EQ(Made().size(), 4u);

    // The cache is small: the oldest words go first, the level just prepared stays.
    std::vector<std::string> many;
    for (size_t i = 0; i < WordSpeaker::kCacheWords + 5; ++i)
        many.push_back("w" + std::to_string(i));
    speaker->Prepare(many);
    speaker->WaitUntilIdle();
    EXPECT_TRUE(speaker->IsCached("w0"));
    EXPECT_FALSE(speaker->IsCached("one"));
    EXPECT_FALSE(speaker->IsCached("w" + std::to_string(WordSpeaker::kCacheWords)));
}

TEST_F(WordSpeakerTest, TheSwitchIsRememberedAcrossARestartAndSilencesSpeech) {
    {
        std::unique_ptr<WordSpeaker> speaker = GatedSpeaker();
        EXPECT_TRUE(speaker->IsEnabled());  // a new player hears words
        speaker->SetEnabled(false);
    }
    std::unique_ptr<WordSpeaker> speaker = GatedSpeaker();
    EXPECT_FALSE(speaker->IsEnabled());
    speaker->Prepare({"apple"});
    speaker->Speak("apple");
    speaker->WaitUntilIdle();
    driver->step();
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(Made().empty());  // nothing is even made

    speaker->SetEnabled(true);
    speaker.reset();
    speaker = GatedSpeaker();
    EXPECT_TRUE(speaker->IsEnabled());
    speaker->Speak("apple");
    speaker->WaitUntilIdle();
    driver->step();
    EXPECT_EQ(Heard(), std::vector<std::string>{"speech:apple"});

    // A damaged or foreign file leaves the switch on.
    for (const char* text : {"{\"speech_enabled\": fa", "[false]", "{\"speech_enabled\": 0}"}) {
        std::ofstream(directory + "/speech.json") << text;
        EXPECT_TRUE(GatedSpeaker()->IsEnabled()) << text;
    }
}

TEST_F(WordSpeakerTest, WithoutVoiceDataItIsSilentAndSaysSoOnce) {
    const std::string empty = directory + "/no-voice";
    std::filesystem::create_directory(empty);
    eng::LogCapture log;
    {
        WordSpeaker speaker(std::make_unique<EspeakSynthesizer>(empty));
        speaker.Prepare({"apple", "pear"});
        speaker.Speak("apple");
        speaker.WaitUntilIdle();
        EXPECT_TRUE(speaker.HasNoVoice());
        speaker.Speak("pear");
        speaker.Prepare({"plum"});
        speaker.WaitUntilIdle();
        driver->step();
    }
    EXPECT_TRUE(Heard().empty());
    int noVoice = 0, noDevice = 0;
    for (const std::string& line : log.lines()) {
        noVoice += line.find("Speech: no voice data") != std::string::npos ? 1 : 0;
        noDevice += line.find("Speech: no sound device") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(noVoice, 1);
    // The recording backend reaches no loudspeaker, which is said once too.
    EXPECT_EQ(noDevice, 1);
    // The system's voice loads again afterwards.
    WordSpeaker speaker(std::make_unique<EspeakSynthesizer>());
    speaker.Prepare({"apple"});
    speaker.WaitUntilIdle();
    EXPECT_FALSE(speaker.HasNoVoice());
}

}  // namespace
