/*
 * Makes seeded review histories, writes them as text for the peer, parses the peer's report and
 * runs the same histories through Fsrs. GenerateHistories feeds both routes: EncodeHistories and
 * DecodePeerReport for the peer, RunOurs for our side. Both end in one list of Outcome per
 * history, in the same order, so they can be compared index by index. The decoder needs the
 * histories that were encoded, since their lengths tell how many numbers each line must hold.
 */
#include "tests/learning/ReviewHistories.h"

#include <algorithm>
#include <charconv>
#include <random>
#include <string_view>
#include <system_error>

#include "learning/Fsrs.h"

namespace learning_test {

namespace {

using learning::Card;
using learning::Fsrs;
using learning::Rating;

constexpr int64_t kDay = 86400;
constexpr int64_t kFirstStart = 1577836800;  // 2020-01-01 00:00 UTC
constexpr size_t kFieldsPerReview = 7;

// Draws its choices from one random engine that carries on from history to history, so an added or
// removed draw changes everything generated after it.
class HistoryMaker {
public:
    explicit HistoryMaker(uint64_t seed) : random_(seed) {}

    History Make() {
        History history;
        const size_t length = 1 + Below(30);
        // About one history in five allows streaks of Again and one in eight streaks of Easy; the
        // choice holds for the whole history.
        againStreaks_ = Below(5) == 0;
        easyStreaks_ = Below(8) == 0;
        streak_ = 0;
        int64_t when = kFirstStart + static_cast<int64_t>(Below(10 * 365 * kDay));
        Card card;
        for (size_t i = 0; i < length; ++i) {
            if (i > 0) when = NextTime(when, card);
            const Rating rating = NextRating();
            history.push_back({when, rating});
            // The card is scheduled here only so that NextTime knows its due time; it is not part
            // of the history.
            card = fsrs_.Review(card, rating, when);
        }
        return history;
    }

private:
    int64_t Below(uint64_t bound) { return static_cast<int64_t>(random_() % bound); }

    int64_t NextTime(int64_t now, const Card& card) {
        // The draw picks a kind of gap by percentage: 15 within a minute, 15 within about three
        // hours, 25 around the due time, 10 around midnight, 20 of 1 to 30 days, 11 of 30 to 2029
        // days and 4 from 2000 days up.
        const int64_t kind = Below(100);
        int64_t next = now;
        if (kind < 15) {
            next = now + Below(60);  // the same minute, or the same second
        } else if (kind < 30) {
            next = now + 60 + Below(3 * 3600);
        } else if (kind < 55) {
            const int64_t due = std::max(now, card.due);
            // Half of these fall exactly on the due time, the rest from 3600 seconds before it to
            // 3599 after.
            next = Below(2) == 0 ? due : due + Below(7200) - 3600;
        } else if (kind < 65) {
            // A few seconds either side of a midnight: the calendar day count changes.
            next = (now / kDay + 1 + Below(3)) * kDay + Below(21) - 10;
        } else if (kind < 85) {
            next = now + kDay * (1 + Below(30)) + Below(kDay);
        } else if (kind < 96) {
            next = now + kDay * (30 + Below(2000)) + Below(kDay);
        } else {
            next = now + kDay * (2000 + Below(40000));
        }
        // The hour before the due time can lie before now, so the result is raised to now to keep
        // times from going back.
        return std::max(next, now);
    }

    Rating NextRating() {
        if (streak_ > 0) {
            --streak_;
            return streakRating_;
        }
        const int64_t roll = Below(100);
        // If both kinds of streak are allowed, Again is taken. With neither, a roll below 15 falls
        // through to the plain Again below.
        if (roll < 15 && (againStreaks_ || easyStreaks_)) {
            streakRating_ = againStreaks_ ? Rating::Again : Rating::Easy;
            // This counts the repeats still to come after the rating returned now: 2 to 9 of them,
            // so a streak is 3 to 10 equal ratings unless the history ends first.
            streak_ = static_cast<int>(2 + Below(8));
            return streakRating_;
        }
        if (roll < 30) return Rating::Again;
        if (roll < 45) return Rating::Hard;
        if (roll < 80) return Rating::Good;
        return Rating::Easy;
    }

    std::mt19937_64 random_;
    Fsrs fsrs_;
    bool againStreaks_ = false;
    bool easyStreaks_ = false;
    int streak_ = 0;
    Rating streakRating_ = Rating::Again;
};

template <typename Number>
bool ParseNumber(std::string_view field, Number& out) {
    if (field.empty()) return false;
    const char* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, out);
    // Stopping short of the end fails, so "12x" is refused rather than read as 12.
    return error == std::errc() && stop == end;
}

// "[a,b,c]" into its numbers.
bool ParseRow(std::string_view line, std::vector<double>& numbers) {
    numbers.clear();
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
    line = line.substr(1, line.size() - 2);
    while (!line.empty()) {
        const size_t comma = line.find(',');
        double value = 0;
        if (!ParseNumber(line.substr(0, comma), value)) return false;
        numbers.push_back(value);
        if (comma == std::string_view::npos) break;
        line.remove_prefix(comma + 1);
    }
    return true;
}

}  // namespace

std::vector<History> GenerateHistories(size_t count, uint64_t seed) {
    HistoryMaker maker(seed);
    std::vector<History> histories;
    histories.reserve(count);
    for (size_t i = 0; i < count; ++i) histories.push_back(maker.Make());
    return histories;
}

std::string EncodeHistories(const std::vector<History>& histories) {
    std::string out;
    for (const History& history : histories) {
        out += '[';
        for (size_t i = 0; i < history.size(); ++i) {
            if (i > 0) out += ',';
            // The rating travels as the enum's integer, so the peer must number the ratings the
            // same way.
            out += '[' + std::to_string(history[i].when) + ',' +
                   std::to_string(static_cast<int>(history[i].rating)) + ']';
        }
        out += "]\n";
    }
    return out;
}

std::optional<PeerReport> DecodePeerReport(const std::string& text,
                                           const std::vector<History>& histories) {
    PeerReport report;
    std::string_view rest(text);
    std::vector<double> numbers;
    for (const History& history : histories) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        if (!ParseRow(rest.substr(0, end), numbers)) return std::nullopt;
        rest.remove_prefix(end + 1);
        // Checked before the loop below, which reads seven numbers at a time: a history of 3
        // reviews needs exactly 21.
        if (numbers.size() != history.size() * kFieldsPerReview) return std::nullopt;
        std::vector<Outcome> outcomes;
        for (size_t i = 0; i < numbers.size(); i += kFieldsPerReview) {
            // The positions follow the field order of Outcome, the same order RunOurs fills in.
            outcomes.push_back({numbers[i], numbers[i + 1], static_cast<int64_t>(numbers[i + 2]),
                                static_cast<int>(numbers[i + 3]), static_cast<int>(numbers[i + 4]),
                                static_cast<int>(numbers[i + 5]),
                                static_cast<int>(numbers[i + 6])});
        }
        report.outcomes.push_back(std::move(outcomes));
    }
    const std::string_view prefix = "compute_ms ";
    if (rest.substr(0, prefix.size()) != prefix) return std::nullopt;
    rest.remove_prefix(prefix.size());
    if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
    // The number must take up all that remains, so further text after the timing line makes the
    // report invalid.
    if (!ParseNumber(rest, report.computeMs)) return std::nullopt;
    return report;
}

std::vector<std::vector<Outcome>> RunOurs(const std::vector<History>& histories) {
    const Fsrs fsrs;
    std::vector<std::vector<Outcome>> all;
    all.reserve(histories.size());
    for (const History& history : histories) {
        std::vector<Outcome> outcomes;
        outcomes.reserve(history.size());
        Card card;
        for (const Review& review : history) {
            card = fsrs.Review(card, review.rating, review.when);
            outcomes.push_back({card.stability, card.difficulty, card.due,
                                static_cast<int>(card.state), card.step, card.reps, card.lapses});
        }
        all.push_back(std::move(outcomes));
    }
    return all;
}

}  // namespace learning_test
