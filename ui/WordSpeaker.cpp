/*
 * Turns words into sound on a worker thread and plays them from the main thread, with a
 * mutex-guarded State between the two. Prepare fills a queue and Speak names one wanted word; the
 * worker picks the next through NextWord, synthesizes it with the lock released and files it with
 * Store. When the stored word is the wanted one, Store posts a main-thread task, and PlayWanted
 * checks again before playing. The switch and toldNoDevice_ need no lock because the worker does
 * not touch them.
 */
#include "ui/WordSpeaker.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/SoundPlayer.h"
#include "ui/EspeakSynthesizer.h"
#include "ui/SpeechSettings.h"

namespace {

std::unique_ptr<WordSpeaker>& Instance() {
    static std::unique_ptr<WordSpeaker> speaker;
    return speaker;
}

}  // namespace

WordSpeaker& WordSpeaker::share() {
    std::unique_ptr<WordSpeaker>& speaker = Instance();
    if (!speaker) speaker = std::make_unique<WordSpeaker>(std::make_unique<EspeakSynthesizer>());
    return *speaker;
}

void WordSpeaker::destroyInstance() {
    Instance().reset();
}

WordSpeaker::WordSpeaker(std::unique_ptr<SpeechSynthesizer> synthesizer)
    : state_(std::make_shared<State>()),
      synthesizer_(std::move(synthesizer)),
      enabled_(RestoreSpeechEnabled()) {
    // Started in the body, once state_ and synthesizer_ exist, because Run uses both.
    worker_ = std::thread([this] { Run(); });
}

WordSpeaker::~WordSpeaker() {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // Set under the mutex so that the worker cannot miss it between testing its wait condition
        // and falling asleep.
        state_->stopping = true;
        state_->toMake.clear();
        state_->hasWanted = false;
    }
    state_->work.notify_all();
    worker_.join();
    state_->idle.notify_all();
}

eng::SharedPcm WordSpeaker::State::Find(const std::string& word) {
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->first != word) continue;
        // Relinks the node instead of copying it; the back of the list stays the word used longest
        // ago, which Store drops first.
        cache.splice(cache.begin(), cache, it);
        return cache.front().second;
    }
    return nullptr;
}

bool WordSpeaker::State::Contains(const std::string& word) const {
    // Leaves the order alone, unlike Find, so a wait condition that asks does not change which
    // word is dropped next.
    return std::any_of(cache.begin(), cache.end(),
                       [&word](const auto& entry) { return entry.first == word; });
}

bool WordSpeaker::State::HasWork() const {
    // A wanted word already made only waits for the main thread's next frame.
    return !noVoice && ((hasWanted && !Contains(wanted)) || !toMake.empty());
}

void WordSpeaker::Prepare(std::vector<std::string> words) {
    if (!enabled_) return;
    if (words.size() > kCacheWords) words.resize(kCacheWords);
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->noVoice) return;
        state_->toMake.clear();
        // Cached words are touched last to first, so they end up in the level's order at the
        // front of the cache and the level's own words are the last to be dropped.
        for (auto it = words.rbegin(); it != words.rend(); ++it) (void)state_->Find(*it);
        for (const std::string& word : words) {
            if (word.empty()) continue;
            const bool listed = std::find(state_->toMake.begin(), state_->toMake.end(), word) !=
                                state_->toMake.end();
            // Repeats are queued once: "cat", "dog", "cat" leaves "cat", "dog". A word being made
            // right now is in neither list and may be queued again; NextWord skips it later.
            if (!listed && !state_->Contains(word)) state_->toMake.push_back(word);
        }
    }
    state_->work.notify_one();
}

void WordSpeaker::Speak(const std::string& word) {
    if (!enabled_ || word.empty()) return;
    NoteMissingDevice();
    eng::SharedPcm pcm;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->noVoice) return;
        pcm = state_->Find(word);
        // Either way this word replaces the one an earlier Speak still waits for.
        state_->hasWanted = !pcm;
        state_->wanted = pcm ? std::string() : word;
    }
    if (pcm) {
        Play(word, pcm);
        return;
    }
    state_->work.notify_one();
}

void WordSpeaker::SetEnabled(bool enabled) {
    enabled_ = enabled;
    // A word already being made is still cached, but with hasWanted cleared a posted PlayWanted
    // finds nothing to play.
    if (!enabled) {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->toMake.clear();
        state_->hasWanted = false;
    }
    if (!StoreSpeechEnabled(enabled)) eng::LogWarning("Speech: cannot store the switch");
}

bool WordSpeaker::HasNoVoice() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->noVoice;
}

bool WordSpeaker::IsCached(const std::string& word) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->Contains(word);
}

void WordSpeaker::WaitUntilIdle() const {
    std::unique_lock<std::mutex> lock(state_->mutex);
    const State& s = *state_;
    // busy is tested as well because the word being made has already left toMake. A wanted word
    // that is cached but not yet played counts as idle.
    s.idle.wait(lock, [&s] { return s.stopping || s.noVoice || (!s.busy && !s.HasWork()); });
}

bool WordSpeaker::NextWord(std::unique_lock<std::mutex>& lock, std::string& word) {
    State& s = *state_;
    for (;;) {
        s.work.wait(lock, [&s] { return s.stopping || s.HasWork(); });
        if (s.stopping) return false;
        // The word a Speak waits for goes before the level's words.
        if (s.hasWanted && !s.Contains(s.wanted)) {
            // The word stays wanted while it is made; Store compares against it, and PlayWanted
            // clears it.
            word = s.wanted;
            return true;
        }
        while (!s.toMake.empty()) {
            word = s.toMake.front();
            s.toMake.pop_front();
            if (!s.Contains(word)) return true;
        }
        // Reached when the queued words all turned out to be cached. No Store follows to wake
        // WaitUntilIdle, so it is done here.
        s.idle.notify_all();
    }
}

void WordSpeaker::Run() {
    bool open = false;
    std::unique_lock<std::mutex> lock(state_->mutex);
    std::string word;
    while (NextWord(lock, word)) {
        state_->busy = true;
        lock.unlock();
        std::string whyNot;
        // Opened at the first word, on this thread and without the lock, so a slow load does not
        // hold up Speak or Prepare.
        if (!open && !synthesizer_->Open(whyNot)) {
            eng::LogWarning("Speech: no voice data (%s); words are not spoken", whyNot.c_str());
            lock.lock();
            // From here HasWork stays false, so the loop sleeps in NextWord until the destructor
            // stops it, and Open is not tried again.
            state_->noVoice = true;
            state_->toMake.clear();
            state_->hasWanted = false;
            state_->busy = false;
            state_->idle.notify_all();
            continue;
        }
        open = true;
        auto pcm = std::make_shared<const eng::PcmBuffer>(synthesizer_->Synthesize(word));
        lock.lock();
        // Cleared under the same lock as Store, so a waiter cannot see an idle worker before the
        // word is in the cache.
        state_->busy = false;
        Store(word, std::move(pcm));
        state_->idle.notify_all();
    }
    state_->busy = false;
}

void WordSpeaker::Store(const std::string& word, eng::SharedPcm pcm) {
    State& s = *state_;
    // Even a word that came out empty is kept, so it is not made again and again.
    s.cache.emplace_front(word, std::move(pcm));
    while (s.cache.size() > kCacheWords) s.cache.pop_back();
    if (s.hasWanted && s.wanted == word) {
        // The task may run after the speaker is destroyed; a weak pointer lets it notice and do
        // nothing.
        std::weak_ptr<State> weak = state_;
        eng::MainThreadQueue::post([weak] {
            if (auto state = weak.lock()) PlayWanted(*state);
        });
    }
}

void WordSpeaker::PlayWanted(State& state) {
    std::string word;
    eng::SharedPcm pcm;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // Since the task was posted, the wanted word may have been played, switched off, or
        // replaced by a cached one.
        if (!state.hasWanted) return;
        pcm = state.Find(state.wanted);
        if (!pcm) return;  // a newer Speak asked for a word still being made
        word = state.wanted;
        state.hasWanted = false;
        state.wanted.clear();
    }
    // Played after the lock is released, so the worker is not held up by the sound player.
    Play(word, pcm);
}

void WordSpeaker::Play(const std::string& word, const eng::SharedPcm& pcm) {
    // A word that came out without samples is cached but makes no sound.
    if (pcm->empty()) return;
    eng::SoundPlayer::getInstance()->playPcm(SoundName(word), pcm);
}

void WordSpeaker::NoteMissingDevice() {
    if (toldNoDevice_ || eng::SoundPlayer::getInstance()->isAudible()) return;
    toldNoDevice_ = true;
    eng::Log("Speech: no sound device; words are made but not heard");
}
