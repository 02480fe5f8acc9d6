#pragma once
// The book each player chose on this machine, kept in "book.json" in the writable directory
// as {"players": {"<login>": "<book id>"}}, written whole and atomically like the player
// files. A player without an entry, or a file that does not parse, means the classic bank.

#include <string>

// The chosen book id of `login`, or "classic".
std::string LoadChosenBook(const std::string& login);
// Stores `book` as the choice of `login`, keeping the other players' entries. False when the
// file could not be written (the last good file stays).
[[nodiscard]] bool StoreChosenBook(const std::string& login, const std::string& book);
