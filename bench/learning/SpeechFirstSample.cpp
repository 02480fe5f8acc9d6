// The first speech sample after a question appears, measured as the speech benchmark does
// (bench/speech): the words of the classic bank, twelve levels, each word prepared at its
// level's start, against the game's answer effect on the same device.

#include "bench/learning/Figures.h"
#include "bench/speech/SpeechLatency.h"

namespace learning_bench {

Figures SpeechFirstSample() {
    const SpeechLatencyResult result = MeasureSpeechLatency(ClassicBankWords(), 12);
    return Figures{{SpeechLatencyLine(result)}, {SpeechLatencyRatio(result)}};
}

}  // namespace learning_bench
