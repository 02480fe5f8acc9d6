#pragma once
// The game executable's command-line options, parsed once in main and read by whoever needs
// them (the desktop host reads user, server, autoplay and the data directory).
//
//   tesvorika [--headless] [--server URL] [--ca-file PEM] [--data-dir DIR] [--user LOGIN]
//             [--autoplay] [--frames N] [--screens DIR] [--size WxH]

#include <string>
#include <vector>

struct Options {
    bool headless = false;
    std::string serverUrl;  // empty: the settings' server URL
    std::string caFile;     // empty: the settings' CA file, else the system's store
    std::string dataDir;    // always ends in '/'
    std::string user;       // the OS login name unless given
    bool autoplay = false;
    unsigned frames = 0;     // 0: no limit
    std::string screensDir;  // empty: no screenshots
    int width = 854, height = 480;
};

// Parses the arguments (without the program name) over the defaults. False with a message in
// `error` for an unknown option, a missing value or a malformed number or size.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
// The defaults: data dir $XDG_DATA_HOME/tesvorika/ (else ~/.local/share/tesvorika/), user
// from the OS, size 854 × 480.
Options DefaultOptions();
std::string OptionsUsage();

// The options in effect (the defaults until SetOptions).
const Options& GetOptions();
void SetOptions(const Options& options);
