#pragma once
// The host's renderer start: called when its drawing surface is ready. The first call sets
// the view's frame size, creates the one GameApp and runs it (returning its exit status when
// the game ends); a later call (the graphics context was re-created) reloads the textures
// and returns 0 without creating a second application.

class GameApp;

int RendererStart(int width, int height);
// How many frames the application of the first start runs (0, the default: no limit).
void SetFrameLimit(unsigned frames);
// The application created by the first start, or null before it. Owned by RendererStart.
GameApp* GetGameApp();
