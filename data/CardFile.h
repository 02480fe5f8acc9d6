#pragma once
// The player's cards on this machine: one file a player in the writable directory,
// "cards-<login in hex>.txt" (hex, so no login can shape the path), holding
// learning::Deck's text form and written whole and atomically like the player files.
// A file that does not parse is renamed aside ("<file>.bad-<unix time>") and a fresh deck
// starts; the service's copy refills it at the next sign-in.

#include <cstdint>
#include <string>

#include "learning/Deck.h"

struct CardFileLoad {
    learning::Deck deck;
    // The name the unreadable file was renamed to; empty when it parsed or was missing.
    std::string setAside;
};

// The card file's full path for `login`.
std::string CardFilePath(const std::string& login);
// Reads the card file of `login`; `now` dates a file set aside.
CardFileLoad LoadCardFile(const std::string& login, int64_t now);
// Replaces the card file of `login` with `deck`. False when it could not be written (the
// last good file stays).
[[nodiscard]] bool SaveCardFile(const std::string& login, const learning::Deck& deck);
