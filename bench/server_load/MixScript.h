#pragma once
// MixScript: the wrk scripts of the benchmark's loads. In the mixed load every connection
// alternates a ranking fetch and a value store, each request as the next of the signed-in
// players (so stores spread over many rows); the ranking load fetches only the ranking, the
// players' cookies rotating the same way. Both count replies whose JSON is not
// {"code":0...}.

#include <string>
#include <vector>

// Writes the script for these session cookies to `path`; false when it could not.
bool WriteMixScript(const std::string& path, const std::vector<std::string>& cookies);

// The same for the ranking load alone: GET of the URL's own path, so that a static copy
// of the ranking gets the very same requests (and its replies the same check).
bool WriteRankScript(const std::string& path, const std::vector<std::string>& cookies);
