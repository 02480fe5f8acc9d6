#pragma once
// Generated review histories for checking the schedule against its reference peer, and the
// text both sides exchange. Shared by the peer test and the learning benchmark.
//
// A history is one card's reviews from new: times in Unix seconds (never going back) and
// ratings. The generator mixes same-minute and same-day reviews, reviews at or near the due
// time, reviews a few seconds either side of midnight (UTC), gaps of days and of years, and
// streaks of Again and of Easy; it is seeded, so every run sees the same histories.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "learning/Card.h"

namespace learning_test {

struct Review {
    int64_t when;
    learning::Rating rating;
};
using History = std::vector<Review>;

// The card after each review, as both sides report it.
struct Outcome {
    double stability;
    double difficulty;
    int64_t due;
    int state;
    int step;
    int reps;
    int lapses;
};

std::vector<History> GenerateHistories(size_t count, uint64_t seed);

// One JSON array of [seconds, rating] pairs per line.
std::string EncodeHistories(const std::vector<History>& histories);

// The peer's output: one line per history with seven numbers per review, then the line
// "compute_ms X". Null when the text does not have that shape for these histories.
struct PeerReport {
    std::vector<std::vector<Outcome>> outcomes;
    double computeMs = 0;
};
std::optional<PeerReport> DecodePeerReport(const std::string& text,
                                           const std::vector<History>& histories);

// The same histories through our schedule.
std::vector<std::vector<Outcome>> RunOurs(const std::vector<History>& histories);

}  // namespace learning_test
