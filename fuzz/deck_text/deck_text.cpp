// Feeds arbitrary card files to the deck's parser; a deck it accepts must write itself out
// and read back to the same text, and take reviews and round composition on any card.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "learning/Deck.h"
#include "learning/RoundComposer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<learning::Deck> deck = learning::Deck::Parse(text);
    if (!deck) return 0;
    const std::string written = deck->Serialize();
    const std::optional<learning::Deck> again = learning::Deck::Parse(written);
    if (!again || again->Serialize() != written) std::abort();
    const learning::Fsrs fsrs;
    const int64_t now = 1767225600;
    for (const learning::CardRef& ref : deck->Unsent(50)) {
        deck->Record(ref.book, ref.word, learning::Rating::Good, now, fsrs);
        learning::ComposeRound(*deck, ref.book, 5000, now, 20);
        learning::ComposeMistakeRound(*deck, ref.book, now);
    }
    return 0;
}
