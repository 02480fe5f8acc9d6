#pragma once
// The data singletons a running game keeps: player files, question bank, word books and the
// player's study cards, gifts, friends and messages (and, to destroy, the profile). The login
// screen creates them; quitting, or a test or bench that played, destroys them all, leaving
// only the files on disk.

// Creates the stores; those that exist already stay as they are. The profile is not among
// them: it is made when a player signs in.
void CreateGameData();

// Destroys every store and the profile.
void DestroyGameData();
