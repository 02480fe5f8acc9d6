#pragma once
// Speaks the quiz's words. A worker thread of its own makes each word's sound with the
// synthesizer and keeps the most recent ones in a small cache, so the main thread never waits
// for a voice:
//   Prepare(words): when a level starts, its words are made ahead, in order;
//   Speak(word): a cached word plays at once, inside the call; any other is made first and
//     plays at the first frame after it is ready, unless a newer Speak replaced it.
// Sounds go to the engine's sound player as "speech:<word>" (what a recording backend lists).
//
// The 发音 switch (SetEnabled) is remembered in the data directory (SpeechSettings); a
// switched-off speaker makes and plays nothing. Without voice data the speaker stays silent
// and says why in one log line; without a sound device (or headless) it says so in one line
// and goes on making words for the silent backend, which records them.
//
// Main thread only, except that the worker owns the synthesizer. The game's speaker is
// share(); tests and benchmarks may make their own over another synthesizer.

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/PcmBuffer.h"
#include "ui/SpeechSynthesizer.h"

class WordSpeaker {
public:
    // Words kept in the cache; a level's ten fit many times over.
    static constexpr size_t kCacheWords = 64;

    // The game's speaker over espeak-ng's US English voice, made on first use with the switch
    // the data directory holds.
    static WordSpeaker& share();
    // Ends the game's speaker; the next share() starts afresh. For tests and the exit.
    static void destroyInstance();

    // Starts the worker; the switch is read from the data directory.
    explicit WordSpeaker(std::unique_ptr<SpeechSynthesizer> synthesizer);
    // Waits for the word being made, then stops the worker. Words not yet made are dropped.
    ~WordSpeaker();
    WordSpeaker(const WordSpeaker&) = delete;
    WordSpeaker& operator=(const WordSpeaker&) = delete;

    // Makes these words ahead (the first first), in place of the words an earlier Prepare
    // left unmade. At most kCacheWords are kept; words already cached stay.
    void Prepare(std::vector<std::string> words);
    // Plays the word: at once from the cache, or once made. Returns at once either way.
    void Speak(const std::string& word);

    // The 发音 switch; stored in the data directory. Off drops the words waiting to be made
    // and the one waiting to be spoken.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }

    // True once the voice failed to load: the speaker stays silent.
    bool HasNoVoice() const;
    // Whether the word's sound is made and cached.
    bool IsCached(const std::string& word) const;
    // Blocks until the worker has nothing left to make. For tests and benchmarks.
    void WaitUntilIdle() const;

    // What the sound player is told the word's sound is called.
    static std::string SoundName(const std::string& word) { return "speech:" + word; }

private:
    // What the main thread and the worker share, under `mutex`. Held by a shared pointer so
    // that a task posted to the main thread can tell the speaker is gone.
    struct State {
        mutable std::mutex mutex;
        std::condition_variable work;          // the worker waits here
        mutable std::condition_variable idle;  // WaitUntilIdle waits here
        std::list<std::string> toMake;         // Prepare's words not yet made
        std::string wanted;                    // the word Speak waits for
        bool hasWanted = false;
        // Most recently used first.
        std::list<std::pair<std::string, eng::SharedPcm>> cache;
        bool busy = false;  // the worker is making a word
        bool noVoice = false;
        bool stopping = false;

        eng::SharedPcm Find(const std::string& word);  // moves a hit to the front
        bool Contains(const std::string& word) const;
        bool HasWork() const;  // something for the worker to make
    };

    void Run();
    // The next word to make, or false to stop. Called with the lock held.
    bool NextWord(std::unique_lock<std::mutex>& lock, std::string& word);
    void Store(const std::string& word, eng::SharedPcm pcm);
    // Main thread: plays the word Speak waits for when it is ready.
    static void PlayWanted(State& state);
    static void Play(const std::string& word, const eng::SharedPcm& pcm);
    void NoteMissingDevice();

    std::shared_ptr<State> state_;
    std::unique_ptr<SpeechSynthesizer> synthesizer_;  // the worker's alone
    bool enabled_ = true;
    bool toldNoDevice_ = false;
    std::thread worker_;
};
