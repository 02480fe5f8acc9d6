// How soon a word is heard once its question appears (see SpeechLatency.h): the prepared
// word of the quiz against the game's answer effect on the same device, question by question.

#include <cstdio>

#include "bench/speech/SpeechLatency.h"

int main() {
    // Line by line, so SDL's own notes on stderr stay ahead of the figures.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const SpeechLatencyResult r = MeasureSpeechLatency(ClassicBankWords(), 12);
    if (r.ran) {
        std::printf("audio driver: %s\n", r.device.c_str());
        std::printf("prepared word:  p50 %6.1f ms  p95 %6.1f ms\n", r.prepared.p50Ms,
                    r.prepared.p95Ms);
        std::printf("word on demand: p50 %6.1f ms  p95 %6.1f ms\n", r.onDemand.p50Ms,
                    r.onDemand.p95Ms);
        std::printf("answer effect:  p50 %6.1f ms  p95 %6.1f ms\n", r.effect.p50Ms, r.effect.p95Ms);
    }
    std::printf("%s\n%s\n", SpeechLatencyLine(r).c_str(), SpeechLatencyRatio(r).c_str());
    return r.ran ? 0 : 1;
}
