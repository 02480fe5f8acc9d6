// How soon a word is heard once its question appears (see SpeechLatency.h): the prepared
// word of the quiz against the game's answer effect on the same device, question by question.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/speech/SpeechLatency.h"
#include "engine/FileUtils.h"

int main() {
    // Line by line, so SDL's own notes on stderr stay ahead of the figures.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The speakers keep their switch in a data directory of the run's own.
    char pattern[] = "/tmp/tesvo-bench-speech-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    eng::FileUtils::getInstance()->setWritablePath(pattern);
    const SpeechLatencyResult r = MeasureSpeechLatency(ClassicBankWords(), 12);
    std::filesystem::remove_all(pattern);
    if (!r.ran) {
        std::printf("%s\n", SpeechLatencyLine(r).c_str());
        return 1;
    }
    std::printf("audio driver: %s; %d questions\n", r.device.c_str(), r.prepared.count);
    std::printf("prepared word:  p50 %6.1f ms  p95 %6.1f ms\n", r.prepared.p50Ms, r.prepared.p95Ms);
    std::printf("word on demand: p50 %6.1f ms  p95 %6.1f ms\n", r.onDemand.p50Ms, r.onDemand.p95Ms);
    std::printf("answer effect:  p50 %6.1f ms  p95 %6.1f ms\n", r.effect.p50Ms, r.effect.p95Ms);
    std::printf("%s\n", SpeechLatencyLine(r).c_str());
    std::printf("ratio speech_first_sample ours/effect = %.2f (ours %.1f ms, anchor %.1f ms)\n",
                r.effect.p95Ms > 0 ? r.prepared.p95Ms / r.effect.p95Ms : 0.0, r.prepared.p95Ms,
                r.effect.p95Ms);
    return 0;
}
