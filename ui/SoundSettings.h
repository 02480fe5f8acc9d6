#pragma once
// The player's sound choices kept across starts: the music and effect volumes (a muted game
// has both at 0), in "sound.json" in the writable directory. The file belongs to the player's
// data directory like the profile files; a missing or unreadable file changes nothing.

// Applies the stored volumes through SetMusVol and SetSfxVol. False when none are stored.
bool RestoreSoundVolumes();
// Stores the volumes in effect (GetMusVol, GetSfxVol). False when the file cannot be written.
bool StoreSoundVolumes();
