/*
 * Times how long after a request the first non-zero sample passes the mixer, by watching the mixed
 * output while a flag is armed. MeasureSpeechLatency gives the run a temporary data directory and
 * calls MeasureOnDevice, which sets up the sound backend and takes three timings per word through
 * Measure. The main thread plays and waits while the mixer's thread stamps the time, and they
 * share the atomics below. Figures turns the timings into percentiles for the two text functions.
 */
#include "bench/speech/SpeechLatency.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "engine/FileUtils.h"
#include "engine/MainThreadQueue.h"
#include "engine/MixerSoundBackend.h"
#include "engine/SoundPlayer.h"
#include "ui/EspeakSynthesizer.h"
#include "ui/WordSpeaker.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWordsPerLevel = 10;
constexpr auto kFrame = std::chrono::milliseconds(25);
constexpr auto kCountdown = std::chrono::seconds(1);
constexpr auto kGiveUp = std::chrono::seconds(2);
const char* const kEffect = "Data/right.mp3";

// What the mixer's thread sees: after `armed`, the time of the first buffer with sound in it;
// after a stop, whether a silent buffer has gone by.
std::atomic<bool> armed{false};
std::atomic<bool> heard{false};
std::atomic<int64_t> heardAt{0};
std::atomic<bool> silentSinceStop{false};

int64_t Ticks(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// The length is in bytes and the samples are read as 16 bits, so a 4096-byte buffer gives 2048
// values to check; the scan ends at the first non-zero one.
void WatchMix(void*, Uint8* stream, int length) {
    const auto* samples = reinterpret_cast<const int16_t*>(stream);
    bool sound = false;
    for (int i = 0; i < length / 2 && !sound; ++i) sound = samples[i] != 0;
    if (!sound) silentSinceStop = true;
    if (sound && armed && !heard) {
        // The time is stored before the flag, so a reader that sees heard also sees the time that
        // belongs to it.
        heardAt = Ticks(Clock::now());
        heard = true;
    }
}

// Runs the game's frames until the mixer hears the sound or the wait is given up; returns the
// milliseconds from `start`, or a negative number.
double FramesUntilHeard(Clock::time_point start) {
    Clock::time_point nextFrame = start;
    while (!heard && Clock::now() - start < kGiveUp) {
        eng::MainThreadQueue::runPending();
        // Counted on from the start time, not from now, so frames are due at 25, 50 and 75 ms and
        // a slow one does not shift those after it.
        nextFrame += kFrame;
        while (!heard && Clock::now() < nextFrame)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!heard) return -1;
    return static_cast<double>(heardAt - Ticks(start)) / 1e6;
}

// One sound: arms the watch, starts it the way `play` does, and stops it once heard.
template <typename Play>
double Measure(Play play, std::mt19937& random) {
    eng::SoundPlayer::getInstance()->stopAllEffects();
    // Cleared after the stop, so only a silent buffer reported later ends the wait. WatchMix alone
    // sets the flag, so it must be installed and the mixer running before Measure is called.
    silentSinceStop = false;
    while (!silentSinceStop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Questions do not appear in step with the device's buffers.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 50000));
    // The watch is armed only after the silence, so the tail of the previous sound is not taken
    // for this one. The clock starts before the call, so time spent inside play counts.
    heard = false;
    armed = true;
    const Clock::time_point start = Clock::now();
    play();
    const double ms = FramesUntilHeard(start);
    armed = false;
    return ms;
}

LatencyFigures Figures(std::vector<double> ms) {
    LatencyFigures figures;
    figures.count = static_cast<int>(ms.size());
    if (ms.empty()) return figures;
    std::sort(ms.begin(), ms.end());
    auto at = [&ms](double q) {
        // Picks a real timing, without interpolation: ten timings give index 5 for the median and
        // 9 (from 9.5) for the 95th percentile. The cap would keep the index inside the list even
        // for a q of 1.
        return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
    };
    figures.p50Ms = at(0.50);
    figures.p95Ms = at(0.95);
    return figures;
}

// Keeps the queue served while time passes; a bare sleep would leave work handed to the main
// thread waiting until the countdown was over.
void RunFrames(std::chrono::milliseconds span) {
    const Clock::time_point end = Clock::now() + span;
    while (Clock::now() < end) {
        eng::MainThreadQueue::runPending();
        std::this_thread::sleep_for(kFrame);
    }
}

}  // namespace

std::vector<std::string> ClassicBankWords() {
    std::vector<unsigned char> bytes;
    std::vector<std::string> words;
    if (!eng::FileUtils::getInstance()->getFileData("Data/data_new.csv", "rb", bytes)) return words;
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string line;
    for (int row = 0; std::getline(lines, line); ++row) {
        if (row < 2) continue;  // the column types and names
        std::istringstream cells(line);
        std::string cell;
        for (int column = 0; std::getline(cells, cell, ','); ++column) {
            if (column == 2) words.push_back(cell);
        }
    }
    return words;
}

namespace {

SpeechLatencyResult MeasureOnDevice(const std::vector<std::string>& words, int levels) {
    SpeechLatencyResult result;
    // Without a sound card SDL's disk driver plays into /dev/null in real time.
    if (!getenv("SDL_AUDIODRIVER")) {
        // Set before the backend is created, since SDL reads these when audio starts. A driver
        // already named in the environment is kept.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    }
    std::unique_ptr<eng::MixerSoundBackend> mixer = eng::MixerSoundBackend::create();
    if (!mixer) {
        result.whyNot = "no audio device opens";
        return result;
    }
    result.device = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?";
    eng::SoundPlayer* player = eng::SoundPlayer::getInstance();
    player->setBackend(std::move(mixer));
    Mix_SetPostMix(WatchMix, nullptr);
    player->playEffect(kEffect);  // loaded once, as in the game
    player->stopAllEffects();

    std::mt19937 random(26);
    std::vector<double> prepared, onDemand, effect;
    for (int level = 0; level < levels; ++level) {
        std::vector<std::string> levelWords;
        // Wraps round the list: with 25 words, the third level takes indices 20 to 24, then 0 to
        // 4. The list must not be empty, as its size is the divisor.
        for (int i = 0; i < kWordsPerLevel; ++i)
            levelWords.push_back(words[(level * kWordsPerLevel + i) % words.size()]);
        // Both speakers start empty each level: nothing is left over from the last one.
        auto speaker = std::make_unique<WordSpeaker>(std::make_unique<EspeakSynthesizer>());
        auto unprepared = std::make_unique<WordSpeaker>(std::make_unique<EspeakSynthesizer>());
        speaker->SetEnabled(true);
        unprepared->SetEnabled(true);
        speaker->Prepare(levelWords);
        RunFrames(std::chrono::duration_cast<std::chrono::milliseconds>(kCountdown));
        if (speaker->HasNoVoice()) {
            result.whyNot = "espeak-ng has no voice data";
            // Leaves by the common exit below, so the hook and the backend are still taken down.
            break;
        }
        for (const std::string& word : levelWords) {
            const double a = Measure([&] { speaker->Speak(word); }, random);
            const double b = Measure([&] { player->playEffect(kEffect); }, random);
            const double c = Measure([&] { unprepared->Speak(word); }, random);
            // A negative timing is a sound not heard within two seconds. It is left out, so the
            // three counts can differ and the percentiles cover only sounds that arrived.
            if (a >= 0) prepared.push_back(a);
            if (b >= 0) effect.push_back(b);
            if (c >= 0) onDemand.push_back(c);
        }
    }
    Mix_SetPostMix(nullptr, nullptr);
    player->setBackend(nullptr);
    result.prepared = Figures(prepared);
    result.onDemand = Figures(onDemand);
    result.effect = Figures(effect);
    // Speech on demand is not required: the run counts even if none of it was heard, and its
    // figures then stay zero.
    result.ran = result.whyNot.empty() && !prepared.empty() && !effect.empty();
    if (result.whyNot.empty() && !result.ran) result.whyNot = "nothing was heard";
    return result;
}

}  // namespace

SpeechLatencyResult MeasureSpeechLatency(const std::vector<std::string>& words, int levels) {
    SpeechLatencyResult result;
    if (words.empty()) {
        result.whyNot = "no words";
        return result;
    }
    // mkdtemp replaces the X's in place, so this must be a writable array; afterwards it names the
    // new directory.
    char pattern[] = "/tmp/tesvo-bench-speech-XXXXXX";
    if (!mkdtemp(pattern)) {
        result.whyNot = "no data directory";
        return result;
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string previous = files->getWritablePath();
    files->setWritablePath(pattern);
    result = MeasureOnDevice(words, levels);
    files->setWritablePath(previous);
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing away the result.
    std::filesystem::remove_all(pattern, ignored);
    return result;
}

std::string SpeechLatencyLine(const SpeechLatencyResult& result) {
    char line[300];
    if (!result.ran) {
        std::snprintf(line, sizeof line,
                      "first speech sample after a question appears: not measured (%s)",
                      result.whyNot.c_str());
    } else {
        std::snprintf(line, sizeof line,
                      "first speech sample after a question appears (p95, target ≤ 50 ms) = "
                      "%.1f ms (median %.1f ms, %d questions; made on demand p95 %.1f ms)",
                      result.prepared.p95Ms, result.prepared.p50Ms, result.prepared.count,
                      result.onDemand.p95Ms);
    }
    return line;
}

std::string SpeechLatencyRatio(const SpeechLatencyResult& result) {
    char line[200];
    if (!result.ran) {
        std::snprintf(line, sizeof line, "ratio speech_first_sample ours/effect: not measured (%s)",
                      result.whyNot.c_str());
    } else {
        // The floor on the divisor avoids dividing by zero. With 40 ms against 32 ms the ratio is
        // 1.25, and above 1 speech is slower than the effect.
        std::snprintf(line, sizeof line,
                      "ratio speech_first_sample ours/effect = %.2f (ours %.1f ms, anchor %.1f ms)",
                      result.prepared.p95Ms / std::max(result.effect.p95Ms, 1e-9),
                      result.prepared.p95Ms, result.effect.p95Ms);
    }
    return line;
}
