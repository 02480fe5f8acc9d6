#include "learning/RoundComposer.h"

#include <algorithm>
#include <utility>

namespace learning {

namespace {

// (due, word): the smaller, the more overdue.
using DueWord = std::pair<int64_t, uint32_t>;

// The `count` most overdue words of a book, most overdue first: one pass over the due times
// keeping a max-heap of the best `count`.
std::vector<DueWord> MostOverdue(const BookCards& cards, uint32_t bookSize, int64_t now,
                                 size_t count) {
    std::vector<DueWord> heap;
    if (count == 0) return heap;
    heap.reserve(count);
    const std::vector<int64_t>& dues = cards.Dues();
    for (size_t slot = 0; slot < dues.size(); ++slot) {
        const int64_t due = dues[slot];
        if (due > now) continue;
        if (heap.size() == count && due > heap.front().first) continue;
        const uint32_t word = cards.WordAt(slot);
        if (word >= bookSize) continue;
        const DueWord candidate{due, word};
        if (heap.size() < count) {
            heap.push_back(candidate);
            std::push_heap(heap.begin(), heap.end());
        } else if (candidate < heap.front()) {
            std::pop_heap(heap.begin(), heap.end());
            heap.back() = candidate;
            std::push_heap(heap.begin(), heap.end());
        }
    }
    std::sort_heap(heap.begin(), heap.end());
    return heap;
}

}  // namespace

std::vector<uint32_t> ComposeRound(const Deck& deck, const std::string& book, uint32_t bookSize,
                                   int64_t now, int newLeftToday, size_t count) {
    std::vector<uint32_t> words;
    words.reserve(count);
    const BookCards* cards = deck.Book(book);
    if (cards) {
        for (const DueWord& due : MostOverdue(*cards, bookSize, now, count))
            words.push_back(due.second);
    }
    size_t newWords = newLeftToday > 0 ? static_cast<size_t>(newLeftToday) : 0;
    newWords = std::min(newWords, count - words.size());
    uint32_t word = 0;
    for (; newWords > 0; --newWords, ++word) {
        if (cards) word = cards->NextWithoutCard(word);
        if (word >= bookSize) break;
        words.push_back(word);
    }
    return words;
}

std::vector<uint32_t> ComposeMistakeRound(const Deck& deck, const std::string& book, int64_t now,
                                          size_t count) {
    return deck.Mistakes(book, now, Deck::kDefaultMistakeWindow, count);
}

}  // namespace learning
