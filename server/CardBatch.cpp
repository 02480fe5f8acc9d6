#include "server/CardBatch.h"

#include <charconv>
#include <cmath>
#include <set>
#include <utility>

namespace {

const int64_t kLatestTime = 253402300799;  // 9999-12-31 23:59:59
const int64_t kMostCount = 2147483647;
const double kMostStability = 1e6;
const double kMostDifficulty = 10;
const int kFieldsPerCard = 11;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Plain digits, no sign, within [0, most].
bool ReadWhole(const std::string& text, int64_t most, int64_t& out) {
    if (text.empty() || text.size() > 12) return false;
    for (char c : text) {
        if (!IsDigit(c)) return false;
    }
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > most) return false;
    out = value;
    return true;
}

// Digits, an optional fraction and an optional exponent; finite and within [0, most].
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
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An exponent too large reads as out of range; too small reads as 0 or subnormal.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    if (!std::isfinite(value) || value < 0 || value > most) return false;
    out = value;
    return true;
}

// The fields of one line apart by single spaces; false on an empty field.
bool SplitFields(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    size_t start = 0;
    for (;;) {
        size_t space = line.find(' ', start);
        size_t end = space == std::string::npos ? line.size() : space;
        if (end == start) return false;
        fields.push_back(line.substr(start, end - start));
        if (space == std::string::npos) return true;
        start = space + 1;
    }
}

bool ReadCard(const std::string& line, StoredCard& card) {
    std::vector<std::string> f;
    if (line.size() + 1 > kMaxCardLineBytes || !SplitFields(line, f) ||
        f.size() != kFieldsPerCard || !IsValidBookId(f[0])) {
        return false;
    }
    int64_t word = 0, reps = 0, lapses = 0, step = 0, state = 0;
    bool read =
        ReadWhole(f[1], kMostCount, word) && ReadDecimal(f[2], kMostStability, card.stability) &&
        ReadDecimal(f[3], kMostDifficulty, card.difficulty) &&
        ReadWhole(f[4], kLatestTime, card.due) && ReadWhole(f[5], kLatestTime, card.lastReview) &&
        ReadWhole(f[6], kMostCount, reps) && ReadWhole(f[7], kMostCount, lapses) &&
        ReadWhole(f[8], kMostCount, step) && ReadWhole(f[9], 3, state) &&
        ReadWhole(f[10], kLatestTime, card.lastWrong);
    if (!read) return false;
    card.book = f[0];
    card.word = static_cast<int32_t>(word);
    card.reps = static_cast<int32_t>(reps);
    card.lapses = static_cast<int32_t>(lapses);
    card.step = static_cast<int32_t>(step);
    card.state = static_cast<int32_t>(state);
    return true;
}

}  // namespace

bool IsValidBookId(const std::string& book) {
    if (book.empty() || book.size() > 32) return false;
    for (char c : book) {
        if (!((c >= 'a' && c <= 'z') || IsDigit(c) || c == '_')) return false;
    }
    return true;
}

bool ParseCardBatch(const std::string& text, size_t maxCards, std::vector<StoredCard>& out) {
    out.clear();
    std::vector<StoredCard> cards;
    std::set<std::pair<std::string, int32_t>> seen;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos || cards.size() == maxCards) return false;
        StoredCard card;
        if (!ReadCard(text.substr(start, end - start), card)) return false;
        if (!seen.emplace(card.book, card.word).second) return false;
        cards.push_back(std::move(card));
        start = end + 1;
    }
    out = std::move(cards);
    return true;
}

std::string ExactDecimal(double value) {
    char text[40];
    auto [end, error] = std::to_chars(text, text + sizeof(text), value);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

std::string CardLine(const StoredCard& card) {
    std::string line = card.book;
    for (const std::string& field :
         {std::to_string(card.word), ExactDecimal(card.stability), ExactDecimal(card.difficulty),
          std::to_string(card.due), std::to_string(card.lastReview), std::to_string(card.reps),
          std::to_string(card.lapses), std::to_string(card.step), std::to_string(card.state),
          std::to_string(card.lastWrong)}) {
        line += ' ';
        line += field;
    }
    line += '\n';
    return line;
}
