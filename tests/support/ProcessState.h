#pragma once
// One reset of everything the game keeps for the whole process, for tests: the host flags,
// the bridge's payment and pacing state, the host's published methods and the data
// singletons. A test fixture calls it in SetUp and TearDown so that no test sees what an
// earlier one left, even one that stopped at a failed assertion.

void ResetProcessState();

// Tests that need only the data singletons gone call DestroyGameData() from data/GameData.h.
