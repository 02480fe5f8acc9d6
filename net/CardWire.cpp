#include "net/CardWire.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace {

const int64_t kLatestTime = 253402300799;  // 9999-12-31 23:59:59
const int64_t kMostCount = 2147483647;
const double kMostStability = 1e6;
const double kMostDifficulty = 10;
const size_t kFieldsPerCard = 11;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsBookId(const std::string& book) {
    if (book.empty() || book.size() > 32) return false;
    for (char c : book) {
        if (!((c >= 'a' && c <= 'z') || IsDigit(c) || c == '_')) return false;
    }
    return true;
}

bool InRange(int64_t value, int64_t most) {
    return value >= 0 && value <= most;
}

bool InRange(double value, double most) {
    return std::isfinite(value) && value >= 0 && value <= most;
}

// Plain digits, no sign, within [0, most].
bool ReadWhole(const std::string& text, int64_t most, int64_t& out) {
    if (text.empty() || text.size() > 12) return false;
    for (char c : text) {
        if (!IsDigit(c)) return false;
    }
    auto read = std::from_chars(text.data(), text.data() + text.size(), out);
    return read.ec == std::errc() && InRange(out, most);
}

// Digits, an optional fraction and an optional exponent, within [0, most].
bool ReadDecimal(const std::string& text, double most, double& out) {
    if (text.empty() || text.size() > 32) return false;
    size_t at = 0;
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
    auto read = std::from_chars(text.data(), text.data() + text.size(), out);
    return read.ec == std::errc() && read.ptr == text.data() + text.size() && InRange(out, most);
}

std::string Decimal(double value) {
    char text[40];
    auto written = std::to_chars(text, text + sizeof(text), value);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string("0");
}

bool ReadCard(const std::string& line, learning::CardRef& out) {
    std::vector<std::string> f;
    size_t start = 0;
    for (;;) {
        size_t space = line.find(' ', start);
        size_t end = space == std::string::npos ? line.size() : space;
        if (end == start || f.size() == kFieldsPerCard) return false;
        f.push_back(line.substr(start, end - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    if (f.size() != kFieldsPerCard || !IsBookId(f[0])) return false;
    int64_t word = 0, reps = 0, lapses = 0, step = 0, state = 0;
    learning::Card& card = out.card;
    bool read =
        ReadWhole(f[1], kMostCount, word) && ReadDecimal(f[2], kMostStability, card.stability) &&
        ReadDecimal(f[3], kMostDifficulty, card.difficulty) &&
        ReadWhole(f[4], kLatestTime, card.due) && ReadWhole(f[5], kLatestTime, card.lastReview) &&
        ReadWhole(f[6], kMostCount, reps) && ReadWhole(f[7], kMostCount, lapses) &&
        ReadWhole(f[8], kMostCount, step) && ReadWhole(f[9], 3, state) &&
        ReadWhole(f[10], kLatestTime, out.lastWrong);
    if (!read) return false;
    out.book = f[0];
    out.word = static_cast<uint32_t>(word);
    card.reps = static_cast<int32_t>(reps);
    card.lapses = static_cast<int32_t>(lapses);
    card.step = static_cast<int32_t>(step);
    card.state = static_cast<learning::CardState>(state);
    return true;
}

}  // namespace

bool IsSendableCard(const learning::CardRef& ref) {
    const learning::Card& card = ref.card;
    int state = static_cast<int>(card.state);
    return IsBookId(ref.book) && InRange(static_cast<int64_t>(ref.word), kMostCount) &&
           InRange(card.stability, kMostStability) && InRange(card.difficulty, kMostDifficulty) &&
           InRange(card.due, kLatestTime) && InRange(card.lastReview, kLatestTime) &&
           InRange(card.reps, kMostCount) && InRange(card.lapses, kMostCount) &&
           InRange(card.step, kMostCount) && state >= 0 && state <= 3 &&
           InRange(ref.lastWrong, kLatestTime);
}

std::string CardLinesOf(const std::vector<learning::CardRef>& cards) {
    std::string lines;
    for (const learning::CardRef& ref : cards) {
        const learning::Card& card = ref.card;
        lines += ref.book;
        for (const std::string& field :
             {std::to_string(ref.word), Decimal(card.stability), Decimal(card.difficulty),
              std::to_string(card.due), std::to_string(card.lastReview), std::to_string(card.reps),
              std::to_string(card.lapses), std::to_string(card.step),
              std::to_string(static_cast<int>(card.state)), std::to_string(ref.lastWrong)}) {
            lines += ' ';
            lines += field;
        }
        lines += '\n';
    }
    return lines;
}

bool ReadCardLines(const std::string& text, std::vector<learning::CardRef>& out) {
    out.clear();
    std::vector<learning::CardRef> cards;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) return false;
        learning::CardRef card;
        if (!ReadCard(text.substr(start, end - start), card)) return false;
        cards.push_back(std::move(card));
        start = end + 1;
    }
    out = std::move(cards);
    return true;
}
