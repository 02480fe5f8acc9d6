// The learning benchmark: the review schedule against its reference and the figures of the
// word-book game (see Figures.h). To add a measurement: a file with a function returning its
// Figures, its declaration in Figures.h and a line in kMeasurements (before the schedule's,
// whose ratio stays the last line).

#include <cstdio>
#include <string>
#include <vector>

#include "bench/learning/Figures.h"

namespace {

using Measurement = learning_bench::Figures (*)();

const Measurement kMeasurements[] = {
    learning_bench::ComposeLevel,         learning_bench::BookLoad,
    learning_bench::BookLevelFrames,      learning_bench::SpeechFirstSample,
    learning_bench::FsrsAgainstReference,
};

}  // namespace

int main() {
    std::vector<std::string> ratios;
    for (const Measurement measure : kMeasurements) {
        const learning_bench::Figures figures = measure();
        for (const std::string& line : figures.lines) std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        ratios.insert(ratios.end(), figures.ratios.begin(), figures.ratios.end());
    }
    for (const std::string& line : ratios) std::printf("%s\n", line.c_str());
    return 0;
}
