#pragma once
// The player's chosen word book on the web service (book_get.php, book_set.php). Book ids
// are [a-z0-9_]{1,32}, "classic" for the classic bank. Each call blocks until its reply
// arrives or the transfer times out, and sends the stored cookie.

#include <string>

// Stores `book` as the player's choice; true when the service took it.
bool SetChosenBook(const std::string& book);
// The stored choice into `book` (empty when the player never chose). False, with `book`
// untouched, on a failed, refused or unreadable reply, or an id of the wrong shape.
bool GetChosenBook(std::string& book);
