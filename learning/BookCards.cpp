/*
 * Stores cards in parallel arrays: words_, records_ and dues_ share one slot number, which slots_
 * finds by word. Slots are never removed or moved, so a slot number stays valid.
 */
#include "learning/BookCards.h"

#include <algorithm>
#include <limits>

namespace learning {

// The pointer lasts only until the next Add, which may reallocate records_.
const CardRecord* BookCards::Find(uint32_t word) const {
    const size_t slot = SlotOf(word);
    return slot == npos ? nullptr : &records_[slot];
}

size_t BookCards::SlotOf(uint32_t word) const {
    const auto it = slots_.find(word);
    return it == slots_.end() ? npos : it->second;
}

// The word must be new: emplace would keep an existing entry, and the added row could not be found
// by word.
size_t BookCards::Add(uint32_t word, const CardRecord& record) {
    const size_t slot = records_.size();
    words_.push_back(word);
    records_.push_back(record);
    dues_.push_back(record.card.due);
    slots_.emplace(word, static_cast<uint32_t>(slot));
    if (word < kBitmapWords) {
        const size_t block = word / 64;
        if (present_.size() <= block) present_.resize(block + 1, 0);
        present_[block] |= uint64_t{1} << (word % 64);
    }
    return slot;
}

void BookCards::Replace(size_t slot, const CardRecord& record) {
    records_[slot] = record;
    // Due scans read only this copy, so it must follow the record.
    dues_[slot] = record.card.due;
}

uint32_t BookCards::NextWithoutCard(uint32_t from) const {
    uint64_t word = from;
    // Within the bitmap: the first clear bit at or after `from`.
    for (size_t block = word / 64; block < present_.size(); ++block) {
        uint64_t free = ~present_[block];
        // Hides words before `from`: for 70, block 1 loses bits 0 to 5, so a free word 66 is not
        // returned.
        if (block == word / 64) free &= ~uint64_t{0} << (word % 64);
        if (free != 0) return static_cast<uint32_t>(block * 64 + __builtin_ctzll(free));
    }
    word = std::max<uint64_t>(word, present_.size() * 64);
    // Beyond it: one lookup a word (books this large do not exist; the loop only stays right).
    const uint64_t last = std::numeric_limits<uint32_t>::max();
    while (word < last && slots_.count(static_cast<uint32_t>(word)) != 0) ++word;
    return static_cast<uint32_t>(word);
}

}  // namespace learning
