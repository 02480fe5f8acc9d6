#pragma once
// The game executable's command-line options, parsed once in main, which hands each value to
// the part it concerns (the desktop host, the view, the web client, the frame limit).
//
//   tesvorika [--headless] [--server URL] [--ca-file PEM] [--data-dir DIR] [--user LOGIN]
//             [--autoplay] [--frames N] [--screens DIR] [--size WxH] [--verbose]

#include <string>
#include <vector>

struct Options {
    bool headless = false;
    std::string serverUrl;  // empty: the settings' server URL
    std::string caFile;     // empty: the settings' CA file, else the system's store
    std::string dataDir;    // always ends in '/'
    std::string user;       // the OS login name unless given
    bool autoplay = false;
    unsigned frames = 0;         // 0: no limit
    std::string screensDir;      // empty: no screenshots
    std::string contrastReport;  // with screensDir: each screen's text contrasts, appended here
    int width = 854, height = 480;
    bool verbose = false;  // the log's chatter on the console too, not only warnings
};

// Parses the arguments (without the program name) over the defaults. False with a message in
// `error` for an unknown option, a missing value or a malformed number or size.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
// The defaults: data dir $XDG_DATA_HOME/tesvorika/ (else ~/.local/share/tesvorika/), user
// from the OS, size 854 × 480.
Options DefaultOptions();
std::string OptionsUsage();
