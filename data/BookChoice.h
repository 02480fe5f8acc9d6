#pragma once
// The book each player chose on this machine, kept in "book.json" in the writable directory
// as {"players": {"<login>": {"book": "<id>", "unsent": false}}}, written whole and
// atomically like the player files. "unsent" marks a choice the web service has not taken
// yet (made offline): it is sent at the next sign-in instead of being replaced by the
// service's older one. A player without an entry, or a file that does not parse, means the
// classic bank.

#include <string>

struct BookChoice {
    std::string book = "classic";
    bool unsent = false;
};

BookChoice LoadChosenBook(const std::string& login);
// Stores the choice of `login`, keeping the other players' entries. False when the file could
// not be written (the last good file stays).
[[nodiscard]] bool StoreChosenBook(const std::string& login, const BookChoice& choice);
