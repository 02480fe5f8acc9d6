#pragma once
// The 发音 switch kept across starts: whether words are spoken, in "speech.json" in the
// writable directory, beside the volumes of "sound.json". A missing or unreadable file means
// the switch is on, as for a new player.

// The stored switch; true when nothing readable is stored.
bool RestoreSpeechEnabled();
// Stores the switch. False when the file cannot be written.
bool StoreSpeechEnabled(bool enabled);
