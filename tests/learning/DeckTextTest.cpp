// The deck's text form: what Serialize writes, Parse reads back unchanged, and Parse refuses
// every malformed text without taking any of it.

#include <gtest/gtest.h>

#include <string>

#include "learning/Deck.h"

namespace {

using learning::Deck;
using learning::Fsrs;
using learning::Rating;

constexpr int64_t kStart = 1767225600;  // 2026-01-01 00:00 UTC

// The thirteen fields are book, word, state, step, reps, lapses, stability, difficulty, due, last
// review, last wrong answer, first review and the unsent flag. The times are in seconds; here the
// card is due 604800 s, or 7 days, after its last review.
const std::string kGoodLine =
    "band1 7 2 0 3 1 12.34567891 5.5 1767830400 1767225600 1767000000 1766000000 1\n";

TEST(DeckText, RoundTripsEveryField) {
    const Fsrs fsrs;
    Deck deck;
    deck.Record("band1", 0, Rating::Good, kStart, fsrs);
    deck.Record("band1", 0, Rating::Again, kStart + 60, fsrs);
    // 4000000000 is above the largest signed 32-bit value, 2147483647, so the word number survives
    // only if it is written and read as unsigned.
    deck.Record("band1", 4000000000u, Rating::Easy, kStart, fsrs);
    deck.Record("classic", 59, Rating::Hard, kStart, fsrs);
    // Unsent(1) yields just the first card, word 0 of band1, and MarkSent clears its flag. The
    // text therefore holds both values of the unsent field.
    deck.MarkSent(deck.Unsent(1));
    const std::string text = deck.Serialize();
    // rfind with start position 0 can match only at the beginning, so this asks whether the text
    // starts with the version line.
    EXPECT_EQ(text.rfind(Deck::kVersionLine, 0), 0u);

    const auto parsed = Deck::Parse(text);
    ASSERT_TRUE(parsed);
    // Equal texts alone would not reveal a field that Serialize leaves out, so the loop below also
    // compares the records field by field.
    EXPECT_EQ(parsed->Serialize(), text);
    for (const auto& [book, word] :
         {std::pair<std::string, uint32_t>{"band1", 0}, {"band1", 4000000000u}, {"classic", 59}}) {
        const auto* a = deck.Find(book, word);
        const auto* b = parsed->Find(book, word);
        ASSERT_NE(b, nullptr) << book << " " << word;
        // Exact equality holds only if the text carries enough digits, up to 17 significant ones
        // for a double. Written with six, 12.34567891 would come back as 12.3457 and fail.
        EXPECT_EQ(a->card, b->card);  // doubles to the last bit
        EXPECT_EQ(a->lastWrong, b->lastWrong);
        EXPECT_EQ(a->unsent, b->unsent);
        EXPECT_EQ(a->firstReview, b->firstReview);
    }
    // An empty deck is still a valid text with its version line, unlike the empty string, which is
    // refused below.
    const auto empty = Deck::Parse(Deck().Serialize());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 0u);

    // This line is written by hand, so it pins the order of the fields. If Serialize and Parse
    // both swapped two fields, the round trip above would still succeed, but saved decks would be
    // misread.
    const auto one = Deck::Parse(std::string(Deck::kVersionLine) + "\n" + kGoodLine);
    ASSERT_TRUE(one);
    const auto* record = one->Find("band1", 7);
    ASSERT_NE(record, nullptr);
    EXPECT_DOUBLE_EQ(record->card.stability, 12.34567891);
    EXPECT_EQ(record->card.lapses, 1);
    EXPECT_TRUE(record->unsent);
}

TEST(DeckText, RefusesMalformedText) {
    const std::string head = std::string(Deck::kVersionLine) + "\n";
    struct Case {
        const char* what;
        // A std::string carries its own length, so the case with a NUL in the middle reaches Parse
        // whole instead of ending at that character.
        std::string text;
    };
    // The number cases use the first value that no longer fits: 4294967296 is 2^32 for the word,
    // 2147483648 is 2^31 for reps, and 9223372036854775808 is 2^63 for a time. A repeated card
    // refuses the whole text rather than letting the last line win. When a field is added, each of
    // these lines needs it too, or they will all be refused for their field count alone.
    const Case cases[] = {
        {"empty", ""},
        {"another version", "tesvo-cards 2\n" + kGoodLine},
        {"no version line end", Deck::kVersionLine},
        {"version with CR", std::string(Deck::kVersionLine) + "\r\n"},
        {"last line unended", head + kGoodLine.substr(0, kGoodLine.size() - 1)},
        {"CR line ends", head + kGoodLine.substr(0, kGoodLine.size() - 1) + "\r\n"},
        {"empty line", head + "\n"},
        {"a field missing", head + "band1 7 2 0 3 1 12.3 5.5 1767830400 1767225600 1767000000 1\n"},
        {"a field more", head + "band1 7 2 0 3 1 12.3 5.5 1767830400 1767225600 0 0 1 0\n"},
        {"two spaces", head + "band1  7 2 0 3 1 12.3 5.5 1767830400 1767225600 0 0 1\n"},
        {"trailing space", head + "band1 7 2 0 3 1 12.3 5.5 1767830400 1767225600 0 0 1 \n"},
        {"tab", head + "band1\t7 2 0 3 1 12.3 5.5 1767830400 1767225600 0 0 1\n"},
        {"book id upper case", head + "Band1 7 2 0 3 1 12.3 5.5 1767830400 1767225600 0 0 1\n"},
        {"book id with a slash", head + "a/b 7 2 0 3 1 12.3 5.5 1767830400 1767225600 0 0 1\n"},
        {"book id too long",
         head + std::string(65, 'a') + " 7 2 0 3 1 12.3 5.5 1767830400 1767225600 0 0 1\n"},
        {"negative word", head + "band1 -7 2 0 3 1 12.3 5.5 1767830400 1767225600 0 0 1\n"},
        {"plus sign", head + "band1 +7 2 0 3 1 12.3 5.5 1767830400 1767225600 0 0 1\n"},
        {"word too big", head + "band1 4294967296 2 0 3 1 12.3 5.5 1767830400 1767225600 0 0 1\n"},
        {"word not a number", head + "band1 7x 2 0 3 1 12.3 5.5 1767830400 1767225600 0 0 1\n"},
        {"state 4", head + "band1 7 4 0 3 1 12.3 5.5 1767830400 1767225600 0 0 1\n"},
        {"negative reps", head + "band1 7 2 0 -3 0 12.3 5.5 1767830400 1767225600 0 0 1\n"},
        {"more lapses than reps", head + "band1 7 2 0 3 4 12.3 5.5 1767830400 1767225600 0 0 1\n"},
        {"reps beyond int32", head + "band1 7 2 0 2147483648 1 12.3 5.5 1767830400 0 0 0 1\n"},
        {"stability nan", head + "band1 7 2 0 3 1 nan 5.5 1767830400 1767225600 0 0 1\n"},
        {"stability inf", head + "band1 7 2 0 3 1 inf 5.5 1767830400 1767225600 0 0 1\n"},
        {"stability too large", head + "band1 7 2 0 3 1 40000 5.5 1767830400 1767225600 0 0 1\n"},
        {"difficulty above 10", head + "band1 7 2 0 3 1 12.3 10.5 1767830400 1767225600 0 0 1\n"},
        {"difficulty 0 alone", head + "band1 7 2 0 3 1 12.3 0 1767830400 1767225600 0 0 1\n"},
        {"negative due", head + "band1 7 2 0 3 1 12.3 5.5 -1 1767225600 0 0 1\n"},
        {"negative last wrong", head + "band1 7 2 0 3 1 12.3 5.5 1767830400 1767225600 -1 0 1\n"},
        {"time beyond int64",
         head + "band1 7 2 0 3 1 12.3 5.5 9223372036854775808 1767225600 0 0 1\n"},
        {"unsent 2", head + "band1 7 2 0 3 1 12.3 5.5 1767830400 1767225600 0 0 2\n"},
        {"a card twice", head + kGoodLine + kGoodLine},
        {"NUL inside", head + "band1 7 2 0 3 1 12.3 5.5 1767830400 1767225600 0 0" + '\0' + " 1\n"},
    };
    // Parse returns an empty optional for a refused text, and c.what names the failing case in the
    // message.
    for (const Case& c : cases) EXPECT_FALSE(Deck::Parse(c.text)) << c.what;
    // The good line itself parses, so each case fails on its own fault.
    EXPECT_TRUE(Deck::Parse(head + kGoodLine));
}

}  // namespace
