/*
 * Runs one player's study of a word book: SignIn() loads the cards into deck_, exchanges them with
 * the service and settles the chosen book; rounds are then composed from that deck and answers
 * recorded back into it. Composing, listing mistakes and recording go through ActiveBook(), and
 * without a book they give an empty or false result and leave the deck as it is. SignIn() has to
 * come before anything is saved, because SaveCards() refuses an empty login.
 */
#include "data/WordStudy.h"

#include <algorithm>
#include <ctime>

#include "data/BookChoice.h"
#include "data/CardFile.h"
#include "engine/ResourceSettings.h"
#include "learning/Grade.h"
#include "learning/RoundComposer.h"
#include "net/BookChoiceCalls.h"
#include "net/CardSync.h"
#include "settings/SettingsFile.h"

namespace {

WordStudy* instance = nullptr;

constexpr int kMostNewWordsPerDay = 1000;

int ReadNewWordsPerDay() {
    const settings::SettingsFile file = eng::ReadResourceSettings();
    const Json::Value& value = file.section("learning")["newWordsPerDay"];
    // A missing, non-integer or out-of-range setting falls back to the default instead of being
    // clamped: 1000 is taken as it is, 1001 gives 20.
    if (!value.isInt() || value.asInt() < 0 || value.asInt() > kMostNewWordsPerDay)
        return learning::kDefaultNewWordsPerDay;
    return value.asInt();
}

// The local midnight that begins the day of `now`.
int64_t DayStart(int64_t now) {
    const std::time_t seconds = static_cast<std::time_t>(now);
    std::tm date{};
    localtime_r(&seconds, &date);
    date.tm_hour = date.tm_min = date.tm_sec = 0;
    // Lets mktime work out whether daylight saving holds at midnight; the flag localtime_r set for
    // `now` could put the result an hour off on a day the clocks change.
    date.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&date));
}

}  // namespace

bool WordStudy::Create() {
    if (!instance) instance = new WordStudy();
    return true;
}

WordStudy* WordStudy::share() {
    return instance;
}

void WordStudy::Destroy() {
    delete instance;
    instance = nullptr;
}

WordStudy::WordStudy() : newWordsPerDay_(ReadNewWordsPerDay()) {}

void WordStudy::SignIn(const std::string& login, int64_t now) {
    login_ = login;
    CardFileLoad load = LoadCardFile(login, now);
    deck_ = std::move(load.deck);
    setAside_ = load.setAside;
    mistakeRound = false;
    // Other devices' reviews come in (and a card file started afresh fills again); what this
    // one reviewed offline goes out.
    if (CardSync::AfterSignIn(deck_)) (void)SaveCards();
    SyncChoice();
}

void WordStudy::SyncChoice() {
    BookChoice choice = LoadChosenBook(login_);
    chosen_ = choice.book;
    if (choice.unsent) {
        // Chosen here while the service could not be reached: this choice is the newer one.
        if (!SetChosenBook(choice.book)) return;
        // Reached only once the service has the choice. On the early return above, the stored
        // record keeps its unsent mark, so the next sign-in tries again.
        choice.unsent = false;
        (void)StoreChosenBook(login_, choice);
        return;
    }
    std::string remote;
    if (!GetChosenBook(remote) || remote.empty() || remote == chosen_) return;
    chosen_ = remote;
    (void)StoreChosenBook(login_, BookChoice{remote, false});
}

bool WordStudy::Choose(const std::string& book) {
    chosen_ = book;
    const bool sent = SetChosenBook(book);
    return StoreChosenBook(login_, BookChoice{book, !sent});
}

void WordStudy::FlushCards() {
    if (CardSync::Flush(deck_)) (void)SaveCards();
}

const BookShelf::Book* WordStudy::ActiveBook() const {
    const BookShelf* shelf = BookShelf::share();
    if (!shelf || chosen_ == BookShelf::kClassicId) return nullptr;
    return shelf->Available(chosen_);
}

int WordStudy::NewLeftToday(int64_t now) const {
    // Midnight plus 36 hours is 13:00 the next day after a 23-hour day and 11:00 after a 25-hour
    // one, so cutting back to midnight lands right both times.
    const int64_t start = DayStart(now);
    // The next midnight, found again through the calendar so a daylight-saving day counts.
    const int64_t end = DayStart(start + 36 * 3600);
    const int left = newWordsPerDay_ - deck_.NewWordsOn(start, end);
    // 20 words a day with 25 begun leaves -5, returned as 0.
    return left > 0 ? left : 0;
}

std::vector<uint32_t> WordStudy::ComposeLevel(int64_t now, bool mistakes) const {
    const BookShelf::Book* book = ActiveBook();
    if (!book) return {};
    if (mistakes) return learning::ComposeMistakeRound(deck_, book->id, now);
    return learning::ComposeRound(deck_, book->id, book->words, now, NewLeftToday(now));
}

std::vector<uint32_t> WordStudy::Mistakes(int64_t now) const {
    const BookShelf::Book* book = ActiveBook();
    if (!book) return {};
    std::vector<uint32_t> words = deck_.Mistakes(book->id, now);
    // Cards for words the book no longer has are kept but not shown.
    words.erase(std::remove_if(words.begin(), words.end(),
                               [book](uint32_t word) { return word >= book->words; }),
                words.end());
    return words;
}

bool WordStudy::RecordAnswer(uint32_t word, bool right, double secondsUsed, double countdownSeconds,
                             int64_t now) {
    const BookShelf::Book* book = ActiveBook();
    if (!book) return false;
    // Has to be read before Record(), which may give the word its card.
    const bool isNew = deck_.Find(book->id, word) == nullptr;
    deck_.Record(book->id, word, learning::GradeAnswer(right, secondsUsed, countdownSeconds), now,
                 fsrs_);
    (void)SaveCards();
    return isNew;
}

bool WordStudy::SaveCards() const {
    if (login_.empty()) return false;
    return SaveCardFile(login_, deck_);
}
