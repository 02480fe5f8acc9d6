#pragma once
// BookCards: the cards of one player in one book, by word index. Owned by a Deck. Cards sit
// in one array in the order they were added, with their due times in a parallel array so
// that finding the due words scans a few hundred kilobytes even for 50,000 cards; a bitmap of
// the words that have a card finds the next new word by skipping 64 words at a time.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "learning/CardRecord.h"

namespace learning {

class BookCards {
public:
    const CardRecord* Find(uint32_t word) const;
    // Adds a record for a word that has none yet and returns its slot.
    size_t Add(uint32_t word, const CardRecord& record);
    // The slot of a word's record, or npos.
    size_t SlotOf(uint32_t word) const;
    void Replace(size_t slot, const CardRecord& record);
    void SetUnsent(size_t slot, bool unsent) { records_[slot].unsent = unsent; }

    size_t size() const { return records_.size(); }
    uint32_t WordAt(size_t slot) const { return words_[slot]; }
    const CardRecord& RecordAt(size_t slot) const { return records_[slot]; }
    const std::vector<int64_t>& Dues() const { return dues_; }
    // The first word at or after `from` that has no card (UINT32_MAX when none has).
    uint32_t NextWithoutCard(uint32_t from) const;

    static constexpr size_t npos = static_cast<size_t>(-1);

private:
    std::vector<uint32_t> words_;
    std::vector<CardRecord> records_;
    std::vector<int64_t> dues_;
    std::unordered_map<uint32_t, uint32_t> slots_;
    // Bit w: word w has a card, for words below kBitmapWords (larger ones only in slots_).
    std::vector<uint64_t> present_;
    static constexpr uint32_t kBitmapWords = 1u << 22;
};

}  // namespace learning
