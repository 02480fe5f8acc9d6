#pragma once
// Stores what the player has now: the records file (when the store is open) and the profile
// with its copy on the web service. False when either could not be written; the game goes on
// either way and tries again at the next store.

[[nodiscard]] bool StorePlayerRecord();
