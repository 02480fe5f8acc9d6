#pragma once
// MixScript: the wrk script of the benchmark's mixed load. Every connection alternates a
// ranking fetch and a value store, each request as the next of the signed-in players (so
// stores spread over many rows), and counts replies whose JSON is not {"code":0...}.

#include <string>
#include <vector>

// Writes the script for these session cookies to `path`; false when it could not.
bool WriteMixScript(const std::string& path, const std::vector<std::string>& cookies);
