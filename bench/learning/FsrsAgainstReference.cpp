// The schedule over the peer test's 10,000 histories, ours and ts-fsrs on Node side by side:
// each side's time is the fastest of five passes over histories already in memory (Node
// times itself with process.hrtime and reports it), so parsing and process start are left out.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include "bench/learning/Figures.h"
#include "tests/learning/NodePeer.h"
#include "tests/learning/ReviewHistories.h"

namespace learning_bench {

namespace {

constexpr size_t kHistories = 10000;
constexpr uint64_t kSeed = 20270104;
constexpr int kPasses = 5;

std::string Format(const char* format, double a, double b, double c) {
    char line[256];
    std::snprintf(line, sizeof line, format, a, b, c);
    return line;
}

}  // namespace

Figures FsrsAgainstReference() {
    Figures figures;
    const auto histories = learning_test::GenerateHistories(kHistories, kSeed);
    size_t reviews = 0;
    for (const auto& history : histories) reviews += history.size();

    double oursMs = std::numeric_limits<double>::infinity();
    std::vector<std::vector<learning_test::Outcome>> ours;
    for (int pass = 0; pass < kPasses; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        ours = learning_test::RunOurs(histories);
        const std::chrono::duration<double, std::milli> spent =
            std::chrono::steady_clock::now() - start;
        oursMs = std::min(oursMs, spent.count());
    }
    figures.lines.push_back(Format("fsrs: %.0f reviews in %.0f histories, ours %.3f ms",
                                   static_cast<double>(reviews), kHistories, oursMs));

    const std::string missing = learning_test::PeerMissing();
    if (!missing.empty()) {
        figures.ratios.push_back("ratio fsrs ours/ts_fsrs: no anchor (" + missing + ")");
        return figures;
    }
    const auto output = learning_test::RunPeer(learning_test::EncodeHistories(histories),
                                               {"--repeat", std::to_string(kPasses)});
    const auto report = output ? learning_test::DecodePeerReport(*output, histories) : std::nullopt;
    if (!report || !(report->computeMs > 0)) {
        figures.ratios.push_back("ratio fsrs ours/ts_fsrs: no anchor (the peer did not run)");
        return figures;
    }
    figures.ratios.push_back(Format("ratio fsrs ours/ts_fsrs = %.4f (ours %.3f ms, anchor %.3f ms)",
                                    oursMs / report->computeMs, oursMs, report->computeMs));
    return figures;
}

}  // namespace learning_bench
