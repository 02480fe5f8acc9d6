#pragma once
// WordStudy: the signed-in player's study of the word books for the whole run: the chosen
// book, the player's cards (learning::Deck, kept in the card file), the day's allowance of
// new words and what the next game plays. A process-wide singleton (Create/share/Destroy)
// that owns the deck; the books come from BookShelf.
//
// With the classic bank chosen, in the beginner's guide, or with a chosen book that is not
// available, a game plays the classic bank and records nothing here.

#include <cstdint>
#include <string>
#include <vector>

#include "data/BookShelf.h"
#include "learning/Deck.h"
#include "learning/Fsrs.h"

class WordStudy {
public:
    static bool Create();
    static WordStudy* share();
    static void Destroy();

    // The player of `login` signed in: loads their card file (`now` dates one set aside), takes
    // in the service's changed cards and sends the unsent ones, and settles the chosen book
    // with the service's (a choice made here offline is sent, else the service's wins).
    void SignIn(const std::string& login, int64_t now);
    const std::string& Login() const { return login_; }

    // "classic" or a book id of the shelf.
    const std::string& ChosenBook() const { return chosen_; }
    // Keeps `book` as the player's choice (book.json, and on the service when it answers);
    // false when it could not be stored here.
    bool Choose(const std::string& book);
    // The book a game started now plays, or null for the classic bank.
    const BookShelf::Book* ActiveBook() const;

    learning::Deck& Deck() { return deck_; }
    const learning::Deck& Deck() const { return deck_; }
    // The name the last unreadable card file was kept under; empty when none.
    const std::string& SetAsideFile() const { return setAside_; }

    // New words a day (the "learning" section's "newWordsPerDay" of the settings, default 20).
    int NewWordsPerDay() const { return newWordsPerDay_; }
    void SetNewWordsPerDay(int count) { newWordsPerDay_ = count; }
    // New words still allowed on the local day of `now`.
    int NewLeftToday(int64_t now) const;
    // The words of a level of the active book: due and new words, or with `mistakes` the
    // words answered wrong in the last 30 days.
    std::vector<uint32_t> ComposeLevel(int64_t now, bool mistakes = false) const;
    // Words of the active book answered wrong in the last 30 days, most recent first.
    std::vector<uint32_t> Mistakes(int64_t now) const;

    // Turns an answer into a review of `word` in the active book and saves the card file.
    // Returns whether the word was new (had no card before).
    bool RecordAnswer(uint32_t word, bool right, double secondsUsed, double countdownSeconds,
                      int64_t now);
    bool SaveCards() const;
    // Sends the reviews the service has not acknowledged (after each book game).
    void FlushCards();

    // The next game is a round of the player's mistakes (set by the lobby's 错题本 panel,
    // cleared when the quiz starts).
    bool mistakeRound = false;

private:
    WordStudy();
    void SyncChoice();

    std::string login_;
    std::string chosen_ = BookShelf::kClassicId;
    learning::Deck deck_;
    learning::Fsrs fsrs_;
    std::string setAside_;
    int newWordsPerDay_;
};
