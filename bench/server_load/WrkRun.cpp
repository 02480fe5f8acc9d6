/*
 * Builds a wrk command line, runs it through the shell and reads the figures back out of the text
 * it prints. The helpers find a label in the report and parse what follows it: a missing
 * percentile gives -1, a missing count 0.
 */
#include "bench/server_load/WrkRun.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// wrk prints durations as "812.00us", "1.20ms", "2.01s" or "1.00m"; `text` starts at one.
// Milliseconds, or -1 when there is no duration there.
double Duration(const char* text) {
    char* end = nullptr;
    double number = std::strtod(text, &end);
    if (end == text) return -1;
    // The two-letter units are tested before the single letters; with 'm' first, "1.20ms" would
    // read as 1.2 minutes, or 72000 ms.
    if (std::strncmp(end, "us", 2) == 0) return number / 1000;
    if (std::strncmp(end, "ms", 2) == 0) return number;
    if (*end == 's') return number * 1000;
    if (*end == 'm') return number * 60000;
    return -1;
}

// The text just after `label` and the blanks that follow it, or null.
const char* After(const std::string& report, const std::string& label) {
    size_t at = report.find(label);
    if (at == std::string::npos) return nullptr;
    // Points into the report's own buffer, so it holds only while the report is unchanged.
    const char* p = report.c_str() + at + label.size();
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

double LatencyAt(const std::string& report, const std::string& percent) {
    // The leading blank keeps "50%" from matching inside a figure such as "87.50%" earlier in the
    // report.
    const char* p = After(report, " " + percent);
    return p ? Duration(p) : -1;
}

long CountAfter(const std::string& report, const std::string& label) {
    const char* p = After(report, label);
    return p ? std::atol(p) : 0;
}

}  // namespace

WrkResult RunWrk(const std::string& url, int connections, int seconds,
                 const std::string& scriptPath, const std::string& cores) {
    WrkResult result;
    std::string command = cores.empty() ? std::string() : "taskset -c " + cores + " ";
    // wrk refuses to run with fewer connections than threads, so a single connection gets one
    // thread.
    int threads = connections < 4 ? connections : 4;
    command += "wrk --latency --timeout 2s -t" + std::to_string(threads) + " -c" +
               std::to_string(connections) + " -d" + std::to_string(seconds) + "s ";
    if (!scriptPath.empty()) command += "-s '" + scriptPath + "' ";
    command += "'" + url + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0) result.report.append(buffer, got);
    result.ran = pclose(pipe) == 0;

    const char* rate = After(result.report, "Requests/sec:");
    if (rate != nullptr) {
        result.requestsPerSecond = std::atof(rate);
    } else {
        result.ran = false;
    }
    // "  1234 requests in 10.00s": the count is the number before the words.
    size_t words = result.report.find(" requests in");
    if (words != std::string::npos) {
        // In the sample the search goes back from the 4 to the blank before the 1, and adding one
        // lands on the 1.
        size_t begin = result.report.find_last_not_of("0123456789", words - 1) + 1;
        result.requests = std::atol(result.report.c_str() + begin);
    }
    long connect = 0, read = 0, write = 0, timeout = 0;
    if (const char* p = After(result.report, "Socket errors:")) {
        std::sscanf(p, "connect %ld, read %ld, write %ld, timeout %ld", &connect, &read, &write,
                    &timeout);
    }
    result.errors = connect + read + write + timeout +
                    CountAfter(result.report, "Non-2xx or 3xx responses:") +
                    CountAfter(result.report, "rejected replies:");
    result.latencyP50Ms = LatencyAt(result.report, "50%");
    result.latencyP99Ms = LatencyAt(result.report, "99%");
    // "    Latency   812.00us  301.00us   9.10ms   90.00%": average, deviation, maximum.
    if (const char* p = After(result.report, "\n    Latency")) {
        // p starts at the average, so skipping two columns leaves it at the maximum, 9.10ms in the
        // sample. The label's newline and four blanks keep it off the "Latency Distribution"
        // heading.
        for (int column = 0; column < 2 && *p; ++column) {
            while (*p && *p != ' ') ++p;
            while (*p == ' ') ++p;
        }
        result.latencyMaxMs = Duration(p);
    }
    return result;
}
