// The schedule against its reference peer (ts-fsrs on Node, default options, fuzz off) over
// 10,000 generated histories: after every review both must agree on stability and difficulty
// (relative 1e-6), the due time (within 1 s), the state, the step and the counts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tests/learning/NodePeer.h"
#include "tests/learning/ReviewHistories.h"

namespace {

using learning_test::History;
using learning_test::Outcome;

constexpr size_t kHistories = 10000;
// A fixed seed is what lets the history and review numbers in a failure message be found again on
// the next run.
constexpr uint64_t kSeed = 20270104;

// The tolerance scales with the larger value: around 100 a gap of 0.0001 is allowed. Two zeros
// compare equal, and a NaN on either side makes the comparison false, so it counts as a mismatch.
bool Close(double a, double b) {
    return std::fabs(a - b) <= 1e-6 * std::max(std::fabs(a), std::fabs(b));
}

// Lists the reviews up to and including index upTo, which must be valid for the history, because a
// card's state depends on all the reviews before it.
std::string Describe(const History& history, size_t upTo, const Outcome& ours,
                     const Outcome& theirs) {
    std::ostringstream out;
    // With the default six digits, 12.34567 and 12.34569 would both print as 12.3457, although
    // they differ by more than the tolerance.
    out.precision(17);
    out << "reviews:";
    for (size_t i = 0; i <= upTo; ++i)
        out << " (" << history[i].when << ", " << static_cast<int>(history[i].rating) << ")";
    out << "\n ours   s=" << ours.stability << " d=" << ours.difficulty << " due=" << ours.due
        << " state=" << ours.state << " step=" << ours.step << " reps=" << ours.reps
        << " lapses=" << ours.lapses << "\n theirs s=" << theirs.stability
        << " d=" << theirs.difficulty << " due=" << theirs.due << " state=" << theirs.state
        << " step=" << theirs.step << " reps=" << theirs.reps << " lapses=" << theirs.lapses;
    return out.str();
}

TEST(FsrsPeer, TenThousandHistoriesMatchTheReference) {
    const std::string missing = learning_test::PeerMissing();
    // Only an unavailable peer skips the test. Once it is there, a failed run or a malformed
    // report is a failure.
    if (!missing.empty()) GTEST_SKIP() << "reference scheduler unavailable: " << missing;

    const std::vector<History> histories = learning_test::GenerateHistories(kHistories, kSeed);
    const auto output = learning_test::RunPeer(learning_test::EncodeHistories(histories));
    ASSERT_TRUE(output) << "node did not run the peer script";
    // The loops below index the report with h and i unchecked, so they rely on this step to refuse
    // output that does not match the histories in shape.
    const auto report = learning_test::DecodePeerReport(*output, histories);
    ASSERT_TRUE(report) << "the peer's output has not the expected shape";
    const auto ours = learning_test::RunOurs(histories);

    size_t reviews = 0;
    size_t mismatches = 0;
    for (size_t h = 0; h < histories.size(); ++h) {
        for (size_t i = 0; i < histories[h].size(); ++i) {
            ++reviews;
            const Outcome& a = ours[h][i];
            const Outcome& b = report->outcomes[h][i];
            const bool same = Close(a.stability, b.stability) &&
                              Close(a.difficulty, b.difficulty) && std::llabs(a.due - b.due) <= 1 &&
                              a.state == b.state && a.step == b.step && a.reps == b.reps &&
                              a.lapses == b.lapses;
            if (same) continue;
            // The first differing review of a history; the later ones follow from it.
            if (++mismatches <= 5)
                ADD_FAILURE() << "history " << h << ", review " << i << "\n"
                              << Describe(histories[h], i, a, b);
            // Leaves only the inner loop, so mismatches counts histories, not reviews. The first
            // five are described and the rest appear only in the total.
            break;
        }
    }
    EXPECT_EQ(mismatches, 0u) << "of " << histories.size() << " histories";
    // Guards against a comparison that passes because the histories are nearly empty: more than
    // 100,000 reviews must have been compared. Reviews after a history's first difference are not
    // counted.
    EXPECT_GT(reviews, kHistories * 10);
}

}  // namespace
