// The game's sound functions: one notion of whether effects and music are on, and of which
// looping track is playing. Bare file names are prefixed with "Data/" before they reach the
// engine's sound player. Main thread only; the state lives from load to process end and is
// never saved.
#pragma once

// Effect volume; at or below 0.1 effects count as switched off. Starts at 1.0.
float GetSfxVol();
// Music volume, never stored above 0.7 by SetMusVol; at or below 0.1 music counts as off.
// Starts at 0.8.
float GetMusVol();

// Stores v; at or below 0.1 stops every playing effect, otherwise sets the player's volume.
void SetSfxVol(float v);
// Stores v capped at 0.7 and hands it to the player; then pauses the music when it is 0.1 or
// less, or resumes (not restarts) the current looping track when there is one.
void SetMusVol(float v);

// Effects load when first played; nothing to do ahead of time.
void PreloadSfx();

// Plays "Data/" + name once and returns the player's effect id, or -1 when effects are off.
int PlayEffect(const char* name);

// Starts "Data/" + name as the background music. Asking again for the looping track that is
// already current changes nothing, so it plays on unbroken. A non-looping track is not
// remembered. With music switched off the track still starts, paused first at the low volume.
void PlayMusic(const char* name, bool loop);

// Called when the app returns to the foreground: if no music plays and a looping track is
// current, starts that track again from its beginning.
void ResumeMusic();

// Forgets the current track and stops the music (its data stays loaded).
void StopMusic();
