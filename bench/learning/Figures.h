#pragma once
// The learning benchmark is a list of measurements, each a function in a file of its own
// that returns the lines it prints. Plain figures come first; ratio lines (ours against an
// anchor measured side by side in the same run) come last, in the order of kMeasurements in
// main.cpp, so that the bench's last line is the schedule's ratio against its reference.

#include <string>
#include <vector>

namespace learning_bench {

struct Figures {
    std::vector<std::string> lines;   // "what was measured (target) = value unit"
    std::vector<std::string> ratios;  // "ratio NAME OURS/ANCHOR = X (ours A unit, anchor B unit)"
};

// Composing a level (ComposeRound) from a deck of 50,000 cards: p99 and median.
Figures ComposeLevel();
// Loading a 5,000-word book against loading the classic bank, per question (ratio).
Figures BookLoad();
// The longest frame while a book level plays headless.
Figures BookLevelFrames();
// The first speech sample after a question appears (p95), against the answer effect.
Figures SpeechFirstSample();
// The schedule over 10,000 generated histories against ts-fsrs on Node.
Figures FsrsAgainstReference();

}  // namespace learning_bench
