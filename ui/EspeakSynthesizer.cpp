#include "ui/EspeakSynthesizer.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Samples quieter than this count as silence when trimming the ends of a word.
constexpr int kSilence = 64;
// Kept before and after the sound itself, so the word does not start or stop with a click.
constexpr int kMarginMs = 5;
// A little slower than espeak's 175 words a minute: the listener is learning the word.
constexpr int kWordsPerMinute = 150;

// espeak-ng's one engine; guarded by EngineMutex(). Once it has started it runs until the
// process ends: this espeak-ng hangs when it is shut down and started again from another
// thread, and each speaker has a thread of its own.
struct Engine {
    bool running = false;
    std::string dataPath;
    std::string voice;
    std::vector<int16_t>* target = nullptr;  // where the callback puts samples
};

std::mutex& EngineMutex() {
    static std::mutex mutex;
    return mutex;
}

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

int CollectSamples(short* samples, int count, espeak_EVENT*) {
    Engine& engine = TheEngine();
    if (samples && count > 0 && engine.target)
        engine.target->insert(engine.target->end(), samples, samples + count);
    return 0;  // go on
}

std::string StatusMessage(espeak_ng_STATUS status) {
    char text[256] = {0};
    espeak_ng_GetStatusCodeMessage(status, text, sizeof text);
    return text;
}

// Plain text to speak: no control characters, at most kLongestText bytes, not cut inside a
// UTF-8 sequence.
std::string SpeakableText(const std::string& word) {
    std::string text;
    for (char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) continue;
        text.push_back(c);
    }
    if (text.size() > EspeakSynthesizer::kLongestText) {
        size_t end = EspeakSynthesizer::kLongestText;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
        text.resize(end);
    }
    return text;
}

void TrimSilence(eng::PcmBuffer& pcm) {
    std::vector<int16_t>& s = pcm.samples;
    size_t first = 0, last = s.size();
    while (first < last && std::abs(s[first]) < kSilence) ++first;
    while (last > first && std::abs(s[last - 1]) < kSilence) --last;
    if (first == last) {
        s.clear();
        return;
    }
    const size_t margin = static_cast<size_t>(pcm.sampleRate) * kMarginMs / 1000;
    first = first > margin ? first - margin : 0;
    last = std::min(s.size(), last + margin);
    s.erase(s.begin() + static_cast<std::ptrdiff_t>(last), s.end());
    s.erase(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(first));
}

}  // namespace

EspeakSynthesizer::EspeakSynthesizer(std::string dataPath, std::string voice)
    : dataPath_(std::move(dataPath)), voice_(std::move(voice)) {}

bool EspeakSynthesizer::Open(std::string& whyNot) {
    if (open_) return true;
    std::lock_guard<std::mutex> lock(EngineMutex());
    Engine& engine = TheEngine();
    if (engine.running) {
        if (engine.dataPath != dataPath_ || engine.voice != voice_) {
            whyNot = "espeak-ng already speaks with other voice data";
            return false;
        }
        open_ = true;
        return true;
    }
    espeak_ng_InitializePath(dataPath_.empty() ? nullptr : dataPath_.c_str());
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    espeak_ng_ClearErrorContext(&context);
    if (status == ENS_OK)
        status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
    if (status == ENS_OK) status = espeak_ng_SetVoiceByName(voice_.c_str());
    if (status != ENS_OK) {
        // A failed start leaves nothing running, so a later one may try again.
        whyNot = (dataPath_.empty() ? std::string("the system's voice data") : dataPath_) + ": " +
                 StatusMessage(status);
        return false;
    }
    espeak_SetSynthCallback(CollectSamples);
    espeak_ng_SetParameter(espeakRATE, kWordsPerMinute, 0);
    engine.running = true;
    engine.dataPath = dataPath_;
    engine.voice = voice_;
    open_ = true;
    return true;
}

eng::PcmBuffer EspeakSynthesizer::Synthesize(const std::string& word) {
    eng::PcmBuffer pcm;
    const std::string text = SpeakableText(word);
    if (!open_ || text.empty()) return pcm;
    std::lock_guard<std::mutex> lock(EngineMutex());
    Engine& engine = TheEngine();
    pcm.sampleRate = espeak_ng_GetSampleRate();
    engine.target = &pcm.samples;
    const espeak_ng_STATUS status = espeak_ng_Synthesize(
        text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    engine.target = nullptr;
    if (status != ENS_OK) return eng::PcmBuffer();
    TrimSilence(pcm);
    return pcm;
}
