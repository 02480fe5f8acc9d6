#include "learning/BookCards.h"

#include <limits>

namespace learning {

const CardRecord* BookCards::Find(uint32_t word) const {
    const size_t slot = SlotOf(word);
    return slot == npos ? nullptr : &records_[slot];
}

size_t BookCards::SlotOf(uint32_t word) const {
    const auto it = slots_.find(word);
    return it == slots_.end() ? npos : it->second;
}

size_t BookCards::Add(uint32_t word, const CardRecord& record) {
    const size_t slot = records_.size();
    words_.push_back(word);
    records_.push_back(record);
    dues_.push_back(record.card.due);
    slots_.emplace(word, static_cast<uint32_t>(slot));
    while (firstWithoutCard_ < std::numeric_limits<uint32_t>::max() &&
           slots_.count(firstWithoutCard_) != 0)
        ++firstWithoutCard_;
    return slot;
}

void BookCards::Replace(size_t slot, const CardRecord& record) {
    records_[slot] = record;
    dues_[slot] = record.card.due;
}

}  // namespace learning
