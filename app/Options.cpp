/*
 * Builds the program's options in two layers: defaults drawn from the environment, then
 * command-line values written over them. The parsing table binds each option to a field of the
 * caller's struct, so the defaults have to be filled in before the arguments are parsed. Folder
 * paths get a closing slash on both routes, so a file name can be appended to them directly.
 */
#include "app/Options.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "settings/CommandLine.h"

namespace {

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string loginName() {
    // The user database comes before USER, which the environment can set freely. Returning a
    // std::string copies the name out of the static storage getpwuid may reuse.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name)
        return pw->pw_name;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return "player";
}

// Splits at the first 'x': "800x600" gives 800 and 600. Both sides must parse within 1 to 16384
// before w or h is written, so a bad size leaves both untouched.
bool parseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long long pw = 0, ph = 0;
    if (!settings::ParseWholeNumber(text.substr(0, x), 1, 16384, pw) ||
        !settings::ParseWholeNumber(text.substr(x + 1), 1, 16384, ph))
        return false;
    w = int(pw);
    h = int(ph);
    return true;
}

}  // namespace

Options DefaultOptions() {
    Options o;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        o.dataDir = withSlash(xdg) + "tesvorika/";
    else if (const char* home = std::getenv("HOME"); home && *home)
        o.dataDir = withSlash(home) + ".local/share/tesvorika/";
    else
        o.dataDir = "/tmp/tesvorika/";
    o.user = loginName();
    return o;
}

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    const std::vector<settings::CommandLineOption> table = {
        settings::Flag("--headless", o.headless),
        settings::Flag("--autoplay", o.autoplay),
        settings::Flag("--verbose", o.verbose),
        settings::Text("--server", o.serverUrl),
        settings::Text("--ca-file", o.caFile),
        settings::Custom("--data-dir", "a folder",
                         [&o](const std::string& value) {
                             o.dataDir = withSlash(value);
                             return true;
                         }),
        settings::Text("--user", o.user),
        settings::Text("--screens", o.screensDir),
        settings::Text("--contrast", o.contrastReport),
        settings::Number("--frames", 0, 0xFFFFFFFFll, o.frames),
        settings::Custom(
            "--size", "WIDTHxHEIGHT",
            [&o](const std::string& value) { return parseSize(value, o.width, o.height); }),
    };
    return settings::ParseCommandLine(args, table, error);
}

std::string OptionsUsage() {
    return "usage: tesvorika [--headless] [--server URL] [--ca-file PEM] [--data-dir DIR] "
           "[--user LOGIN] [--autoplay] [--frames N] [--screens DIR [--contrast FILE]] [--size "
           "WxH] "
           "[--verbose]";
}
