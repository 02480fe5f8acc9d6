#pragma once
// Runs the reference scheduler's script (tests/learning/fsrs_peer/peer.cjs) on Node, after
// checking that Node and the installed package are there. ./tesvo test and ./tesvo bench
// install both (npm ci from the committed lock file).

#include <optional>
#include <string>
#include <vector>

namespace learning_test {

// Why the peer cannot run here, or empty when it can.
std::string PeerMissing();

// The script's output for `input` on its standard input, with `arguments` after the script
// path; null when Node could not be started or did not exit with status 0.
std::optional<std::string> RunPeer(const std::string& input,
                                   const std::vector<std::string>& arguments = {});

}  // namespace learning_test
