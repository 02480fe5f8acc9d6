#pragma once
// The scene the launch runs first. Whoever owns the first screen changes this one function.

// Builds the first scene and hands it to the director (it enters at the next frame).
void RunFirstScene();
