#include "app/Options.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string loginName() {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name)
        return pw->pw_name;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return "player";
}

bool parseUnsigned(const std::string& text, unsigned long max, unsigned long& out) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long value = std::strtoul(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value > max) return false;
    out = value;
    return true;
}

bool parseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    unsigned long pw = 0, ph = 0;
    if (!parseUnsigned(text.substr(0, x), 16384, pw) ||
        !parseUnsigned(text.substr(x + 1), 16384, ph) || pw == 0 || ph == 0)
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
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--server") {
            if (!value(o.serverUrl)) return false;
        } else if (a == "--ca-file") {
            if (!value(o.caFile)) return false;
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            o.dataDir = withSlash(v);
        } else if (a == "--user") {
            if (!value(o.user)) return false;
        } else if (a == "--screens") {
            if (!value(o.screensDir)) return false;
        } else if (a == "--contrast") {
            if (!value(o.contrastReport)) return false;
        } else if (a == "--frames") {
            unsigned long n = 0;
            if (!value(v)) return false;
            if (!parseUnsigned(v, 0xFFFFFFFFul, n)) {
                error = "--frames wants a whole number, not '" + v + "'";
                return false;
            }
            o.frames = unsigned(n);
        } else if (a == "--size") {
            if (!value(v)) return false;
            if (!parseSize(v, o.width, o.height)) {
                error = "--size wants WIDTHxHEIGHT, not '" + v + "'";
                return false;
            }
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

std::string OptionsUsage() {
    return "usage: tesvorika [--headless] [--server URL] [--ca-file PEM] [--data-dir DIR] "
           "[--user LOGIN] [--autoplay] [--frames N] [--screens DIR [--contrast FILE]] [--size "
           "WxH] "
           "[--verbose]";
}
