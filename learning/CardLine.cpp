/*
 * Turns a card into one line of text and back. Writing relies on the caller having checked
 * FitsCardLine; reading trusts nothing and checks length, field count, the shape of each number
 * and its range before it hands out a card. Both directions use the same limits and the same field
 * order, so a change to one has to be made in the other.
 */
#include "learning/CardLine.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace learning {

namespace {

const int64_t kLatestTime = 253402300799;  // 9999-12-31 23:59:59
// The largest int32_t, so the casts at the end of ReadCardLine lose nothing.
const int64_t kMostCount = 2147483647;
// Wider than what IsPlausible accepts (36500), so a line that reads well can still hold a card the
// schedule refuses.
const double kMostStability = 1e6;
const double kMostDifficulty = 10;
// The book id and ten numbers.
const size_t kFieldsPerCard = 11;
const int kLastState = 3;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool InRange(int64_t value, int64_t most) {
    return value >= 0 && value <= most;
}

bool InRange(double value, double most) {
    return std::isfinite(value) && value >= 0 && value <= most;
}

// Plain digits, no sign, within [0, most].
bool ReadWhole(const std::string& text, int64_t most, int64_t& out) {
    // kLatestTime has 12 digits, so no valid value is longer unless padded with zeros, and 12
    // digits can't overflow an int64_t.
    if (text.empty() || text.size() > 12) return false;
    for (char c : text) {
        // from_chars alone would accept a leading minus.
        if (!IsDigit(c)) return false;
    }
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !InRange(value, most))
        return false;
    out = value;
    return true;
}

// Digits, an optional fraction and an optional exponent; finite and within [0, most].
bool ReadDecimal(const std::string& text, double most, double& out) {
    if (text.empty() || text.size() > 32) return false;
    size_t at = 0;
    // Steps over a run of digits and fails if there is none, which is what turns away ".5", "5."
    // and "1e". "1.5e-3" passes as the runs 1, 5 and 3.
    auto digits = [&] {
        size_t start = at;
        while (at < text.size() && IsDigit(text[at])) ++at;
        return at > start;
    };
    if (!digits()) return false;
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!digits()) return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (!digits()) return false;
    }
    if (at != text.size()) return false;
    double value = 0;
    // from_chars ignores the locale, so the decimal point is "." everywhere.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An exponent too large reads as out of range; too small reads as 0 or subnormal.
    if (error != std::errc() || end != text.data() + text.size() || !InRange(value, most))
        return false;
    out = value;
    return true;
}

// The fields of one line apart by single spaces; false on an empty field or too many.
bool SplitFields(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    size_t start = 0;
    for (;;) {
        size_t space = line.find(' ', start);
        size_t end = space == std::string::npos ? line.size() : space;
        // An empty field covers an empty line, a leading or trailing space and two spaces in a
        // row. The count is tested before adding, so a twelfth field fails; too few are left for
        // the caller to notice.
        if (end == start || fields.size() == kFieldsPerCard) return false;
        fields.push_back(line.substr(start, end - start));
        if (space == std::string::npos) return true;
        start = space + 1;
    }
}

}  // namespace

bool IsCardLineBookId(const std::string& book) {
    if (book.empty() || book.size() > 32) return false;
    for (char c : book) {
        // Without spaces or line ends in it, an id can't shift the fields after it.
        if (!((c >= 'a' && c <= 'z') || IsDigit(c) || c == '_')) return false;
    }
    return true;
}

bool FitsCardLine(const CardRef& ref) {
    const Card& card = ref.card;
    const int state = static_cast<int>(card.state);
    // The word is a uint32_t, but the line stops at the int32_t limit: 3000000000 does not fit.
    return IsCardLineBookId(ref.book) && InRange(static_cast<int64_t>(ref.word), kMostCount) &&
           InRange(card.stability, kMostStability) && InRange(card.difficulty, kMostDifficulty) &&
           InRange(card.due, kLatestTime) && InRange(card.lastReview, kLatestTime) &&
           InRange(card.reps, kMostCount) && InRange(card.lapses, kMostCount) &&
           InRange(card.step, kMostCount) && state >= 0 && state <= kLastState &&
           InRange(ref.lastWrong, kLatestTime);
}

std::string ExactDecimal(double value) {
    char text[40];
    auto [end, error] = std::to_chars(text, text + sizeof(text), value);
    // to_chars writes no terminating null, so the string is built up to `end`.
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

std::string WriteCardLine(const CardRef& ref) {
    const Card& card = ref.card;
    std::string line = ref.book;
    // This order is the format: ReadCardLine picks the fields by position, from f[1] for the word
    // to f[10] for lastWrong.
    for (const std::string& field :
         {std::to_string(ref.word), ExactDecimal(card.stability), ExactDecimal(card.difficulty),
          std::to_string(card.due), std::to_string(card.lastReview), std::to_string(card.reps),
          std::to_string(card.lapses), std::to_string(card.step),
          std::to_string(static_cast<int>(card.state)), std::to_string(ref.lastWrong)}) {
        line += ' ';
        line += field;
    }
    line += '\n';
    return line;
}

bool ReadCardLine(const std::string& line, CardRef& out) {
    std::vector<std::string> f;
    // The 1 stands for the "\n" the caller has removed: 191 characters pass, 192 do not. The field
    // count is tested before f[0] is used.
    if (line.size() + 1 > kMaxCardLineBytes || !SplitFields(line, f) ||
        f.size() != kFieldsPerCard || !IsCardLineBookId(f[0]))
        return false;
    // Filled aside and moved to `out` only at the end, so a bad line leaves the caller's card as
    // it was.
    CardRef read;
    int64_t word = 0, reps = 0, lapses = 0, step = 0, state = 0;
    Card& card = read.card;
    if (!(ReadWhole(f[1], kMostCount, word) && ReadDecimal(f[2], kMostStability, card.stability) &&
          ReadDecimal(f[3], kMostDifficulty, card.difficulty) &&
          ReadWhole(f[4], kLatestTime, card.due) && ReadWhole(f[5], kLatestTime, card.lastReview) &&
          ReadWhole(f[6], kMostCount, reps) && ReadWhole(f[7], kMostCount, lapses) &&
          ReadWhole(f[8], kMostCount, step) && ReadWhole(f[9], kLastState, state) &&
          ReadWhole(f[10], kLatestTime, read.lastWrong)))
        return false;
    read.book = f[0];
    read.word = static_cast<uint32_t>(word);
    card.reps = static_cast<int32_t>(reps);
    card.lapses = static_cast<int32_t>(lapses);
    card.step = static_cast<int32_t>(step);
    // The state was held to 0 to 3 above, so the cast gives one of the named states.
    card.state = static_cast<CardState>(state);
    out = std::move(read);
    return true;
}

}  // namespace learning
