#include "bench/server_load/WrkRun.h"

#include <cstdio>
#include <cstdlib>
#include <regex>

namespace {

// wrk prints durations as "812.00us", "1.20ms" or "2.01s".
double Milliseconds(const std::string& value, const std::string& unit) {
    double number = std::atof(value.c_str());
    if (unit == "us") return number / 1000;
    if (unit == "s") return number * 1000;
    if (unit == "m") return number * 60000;
    return number;
}

double FindLatency(const std::string& report, const std::string& label) {
    std::smatch match;
    std::regex pattern(label + R"(\s+([0-9.]+)(us|ms|s|m)\b)");
    if (!std::regex_search(report, match, pattern)) return -1;
    return Milliseconds(match[1], match[2]);
}

long FindCount(const std::string& report, const std::string& pattern) {
    std::smatch match;
    if (!std::regex_search(report, match, std::regex(pattern))) return 0;
    long total = 0;
    for (size_t i = 1; i < match.size(); ++i) total += std::atol(match[i].str().c_str());
    return total;
}

}  // namespace

WrkResult RunWrk(const std::string& url, int connections, int seconds,
                 const std::string& scriptPath, const std::string& cores) {
    WrkResult result;
    std::string command = cores.empty() ? std::string() : "taskset -c " + cores + " ";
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

    std::smatch match;
    if (std::regex_search(result.report, match, std::regex(R"(Requests/sec:\s+([0-9.]+))"))) {
        result.requestsPerSecond = std::atof(match[1].str().c_str());
    } else {
        result.ran = false;
    }
    result.requests = FindCount(result.report, R"((\d+) requests in)");
    result.errors =
        FindCount(result.report,
                  R"(Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+))") +
        FindCount(result.report, R"(Non-2xx or 3xx responses: (\d+))") +
        FindCount(result.report, R"(rejected replies: (\d+))");
    result.latencyP50Ms = FindLatency(result.report, "50%");
    result.latencyP99Ms = FindLatency(result.report, "99%");
    std::regex maxPattern(R"(Latency\s+[0-9.]+\w+\s+[0-9.]+\w+\s+([0-9.]+)(us|ms|s|m))");
    if (std::regex_search(result.report, match, maxPattern)) {
        result.latencyMaxMs = Milliseconds(match[1], match[2]);
    }
    return result;
}
