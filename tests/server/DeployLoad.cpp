// deploy_load: a bounded mixed load through the service's front while one instance dies.
//   deploy_load --url https://127.0.0.1:PORT --ca CERT.pem --settings settings.json
//               [--kill-pid PID] [--signal kill|term|stop|none] [--workers 8] [--seconds 6]
//               [--kill-after 2] [--interval-ms 2] [--tag NAME]
// Each worker registers a player of its own (a run with the same tag as an earlier one signs
// its players in instead, so that a test's runs stay within the front's registrations per
// address) and then alternates a value store (a counter
// that grows by one each time) and a ranking fetch on one kept-alive connection, starting
// one request every `interval-ms` at most (a bounded load, whatever the machine). After
// `kill-after` seconds PID gets the signal. Afterwards every player's stored value is read
// back. Passes (exit 0) when nothing failed before the signal, every acknowledged store is
// there (the stored counter is the last acknowledged one, or one whose reply the signal
// swallowed), and, after the signal:
//   kill  (SIGKILL) every read was answered, no store begun later than 1 s after it failed,
//         and none took 1 s or more;
//   stop  (SIGSTOP, a hung server) every read was answered, no store begun later than 2 s
//         after it failed, and no request, those in flight at the signal included, took 2 s
//         or more (the front gives a silent server 1.2 s);
//   term  (SIGTERM, a rolling restart's stop) and none (no signal, PID not needed: a rolling
//         restart runs beside the load) no request at all failed.

#include <curl/curl.h>
#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "server/ServerOptions.h"
#include "signing/RequestSigning.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Arguments {
    std::string url, ca, settings, tag = "run";
    pid_t killPid = 0;
    std::string signal = "kill";
    int workers = 8;
    double seconds = 6, killAfter = 2, intervalMs = 2;
};

struct Call {
    Clock::time_point begun, ended;
    bool ok = false;
    bool write = false;
};

struct Worker {
    std::string login, cookie;
    std::vector<Call> calls;
    long lastAcknowledged = 0;  // counter of the last store answered with code 0
    long lastAttempted = 0;
    std::string failure;  // the first failed reply, for the report
};

size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

class Connection {
public:
    explicit Connection(const Arguments& a) : base_(a.url), curl_(curl_easy_init()) {
        curl_easy_setopt(curl_, CURLOPT_CAINFO, a.ca.c_str());
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, Collect);
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, 5000L);
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    }
    ~Connection() { curl_easy_cleanup(curl_); }

    // One request; the reply body, or empty when the transfer failed or was not a 200.
    std::string Request(const std::string& script, const std::string& cookie,
                        const std::string* form, std::string* headers = nullptr) {
        std::string body, head;
        std::string url = base_ + "/webgame/" + script;
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &head);
        curl_easy_setopt(curl_, CURLOPT_COOKIE, cookie.empty() ? nullptr : cookie.c_str());
        if (form) {
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, form->c_str());
        } else {
            curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
        }
        long status = 0;
        if (curl_easy_perform(curl_) != CURLE_OK) return std::string();
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        if (headers) *headers = head;
        return status == 200 ? body : "HTTP " + std::to_string(status);
    }

private:
    std::string base_;
    CURL* curl_;
};

// The value of the first header `name` (any case) in a reply's header block, or empty.
std::string HeaderValue(const std::string& headers, const std::string& name) {
    std::string lower = headers;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t at = lower.find("\n" + name + ":");
    if (at == std::string::npos) return std::string();
    at += name.size() + 2;
    while (at < headers.size() && headers[at] == ' ') ++at;
    return headers.substr(at, headers.find_first_of("\r\n", at) - at);
}

bool Succeeded(const std::string& reply) {
    return reply.find("\"code\":0") != std::string::npos;
}

std::string StoredValue(long counter) {
    return "1_3_4_40_120_" + std::to_string(counter) + "_1_2_0_5000";
}

// The counter in the player's stored value, or -1.
long ReadBack(const Arguments& a, const Worker& w);

bool Register(const Arguments& a, const ServerOptions& keys, Worker& w) {
    Connection connection(a);
    std::string headers;
    // A player of an earlier run signs in; only a new one registers.
    std::string form =
        SignedBody({{"login", w.login}, {"password", keys.accountPassword}}, keys.signKey);
    std::string reply = connection.Request("login.php", "", &form, &headers);
    bool again = Succeeded(reply);
    if (!again) {
        form =
            SignedBody({{"login", w.login}, {"password", keys.accountPassword}, {"name", w.login}},
                       keys.signKey);
        reply = connection.Request("register.php", "", &form, &headers);
    }
    std::string cookie = HeaderValue(headers, "set-cookie");
    if (!Succeeded(reply) || cookie.empty()) {
        w.failure = "register: " + reply;
        return false;
    }
    w.cookie = cookie.substr(0, cookie.find(';'));
    if (again) {
        // Its counter goes on from what an earlier run stored.
        long stored = ReadBack(a, w);
        if (stored < 0) {
            w.failure = "the value an earlier run stored could not be read";
            return false;
        }
        w.lastAcknowledged = w.lastAttempted = stored;
    }
    return true;
}

void Drive(const Arguments& a, const ServerOptions& keys, Worker& w, Clock::time_point end) {
    Connection connection(a);
    auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(a.intervalMs));
    auto next = Clock::now();
    for (long n = 1; Clock::now() < end; ++n) {
        std::this_thread::sleep_until(next);
        next += interval;
        Call call;
        call.begun = Clock::now();
        std::string reply;
        call.write = n % 2 == 1;
        if (call.write) {
            long counter = w.lastAttempted + 1;
            std::string form = SignedBody({{"value", StoredValue(counter)}}, keys.signKey);
            w.lastAttempted = counter;
            reply = connection.Request("value_set.php", w.cookie, &form);
            call.ok = Succeeded(reply);
            if (call.ok) w.lastAcknowledged = counter;
        } else {
            reply = connection.Request("rank.php", w.cookie, nullptr);
            call.ok = Succeeded(reply);
        }
        call.ended = Clock::now();
        if (!call.ok && w.failure.empty()) w.failure = reply.empty() ? "no reply" : reply;
        w.calls.push_back(call);
    }
}

long ReadBack(const Arguments& a, const Worker& w) {
    Connection connection(a);
    std::string reply = connection.Request("value_get.php", w.cookie, nullptr);
    const std::string prefix = "\"1_3_4_40_120_";
    size_t at = reply.find(prefix);
    if (!Succeeded(reply) || at == std::string::npos) {
        return Succeeded(reply) && reply.find("\"value\":null") != std::string::npos ? 0 : -1;
    }
    return std::atol(reply.c_str() + at + prefix.size());
}

bool Parse(int argc, char** argv, Arguments& a) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i], value = argv[i + 1];
        if (name == "--url")
            a.url = value;
        else if (name == "--ca")
            a.ca = value;
        else if (name == "--settings")
            a.settings = value;
        else if (name == "--tag")
            a.tag = value;
        else if (name == "--kill-pid")
            a.killPid = std::atoi(value.c_str());
        else if (name == "--workers")
            a.workers = std::atoi(value.c_str());
        else if (name == "--seconds")
            a.seconds = std::atof(value.c_str());
        else if (name == "--signal" &&
                 (value == "term" || value == "kill" || value == "stop" || value == "none"))
            a.signal = value;
        else if (name == "--kill-after")
            a.killAfter = std::atof(value.c_str());
        else if (name == "--interval-ms")
            a.intervalMs = std::atof(value.c_str());
        else
            return false;
    }
    return !a.url.empty() && !a.ca.empty() && !a.settings.empty() &&
           (a.killPid > 0 || a.signal == "none") && a.workers > 0 && a.killAfter < a.seconds;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    Arguments a;
    if (!Parse(argc, argv, a)) {
        std::fprintf(stderr,
                     "usage: deploy_load --url URL --ca PEM --settings FILE [--kill-pid PID] "
                     "[--workers N] [--seconds S] [--kill-after S] [--interval-ms MS] [--tag NAME]"
                     " [--signal kill|term|stop|none]\n");
        return 2;
    }
    ServerOptions keys;
    keys.settingsPath = a.settings;
    std::string error;
    if (!LoadServerSettings(keys, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);

    std::vector<Worker> workers(a.workers);
    for (int i = 0; i < a.workers; ++i) {
        workers[i].login = "load_" + a.tag + "_" + std::to_string(i);
        if (!Register(a, keys, workers[i])) {
            std::printf("deploy_load: %s could not register: %s\n", workers[i].login.c_str(),
                        workers[i].failure.c_str());
            return 1;
        }
    }

    auto begun = Clock::now();
    auto end = begun + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(a.seconds));
    std::vector<std::thread> threads;
    for (Worker& w : workers) threads.emplace_back([&, end] { Drive(a, keys, w, end); });
    std::this_thread::sleep_for(std::chrono::duration<double>(a.killAfter));
    if (a.signal != "none") {
        kill(a.killPid, a.signal == "term" ? SIGTERM : a.signal == "stop" ? SIGSTOP : SIGKILL);
    }
    auto killed = Clock::now();
    for (std::thread& t : threads) t.join();

    long before = 0, failedBefore = 0, inFlight = 0, after = 0, lost = 0;
    long failedReads = 0, failedWrites = 0, failedLate = 0;
    double slowestAfter = 0, slowestInFlight = 0, lastFailure = 0;
    const bool hung = a.signal == "stop";
    // A hung server is found by the front's time-out and readiness checks, a dead one at once.
    const double failuresEndMs = hung ? 2000 : 1000, slowestAllowedMs = hung ? 2000 : 1000;
    for (const Worker& w : workers) {
        for (const Call& c : w.calls) {
            if (c.ended < killed) {
                ++before;
                failedBefore += !c.ok;
            } else if (c.begun < killed) {
                ++inFlight;  // may fail: its instance died under it
                slowestInFlight = std::max(slowestInFlight, Ms(c.ended - c.begun));
            } else {
                ++after;
                slowestAfter = std::max(slowestAfter, Ms(c.ended - c.begun));
                if (c.ok) continue;
                double at = Ms(c.begun - killed);
                lastFailure = std::max(lastFailure, at);
                failedLate += at >= failuresEndMs;
                ++(c.write ? failedWrites : failedReads);
            }
        }
        long stored = ReadBack(a, w);
        bool kept = stored == w.lastAcknowledged ||
                    (stored > w.lastAcknowledged && stored <= w.lastAttempted);
        if (!kept) {
            ++lost;
            std::printf("deploy_load: %s acknowledged %ld but %ld is stored\n", w.login.c_str(),
                        w.lastAcknowledged, stored);
        }
        if (!w.failure.empty()) {
            std::printf("deploy_load: %s first failure: %.200s\n", w.login.c_str(),
                        w.failure.c_str());
        }
    }
    curl_global_cleanup();
    std::printf(
        "deploy_load: %ld requests before the signal (%s; %ld failed), %ld in flight at it "
        "(slowest %.1f ms), %ld after it (slowest %.1f ms; failed: %ld reads, %ld stores, the "
        "last begun %.1f ms after the signal), %ld players with a lost write\n",
        before, a.signal.c_str(), failedBefore, inFlight, slowestInFlight, after, slowestAfter,
        failedReads, failedWrites, lastFailure, lost);
    // A store sent on a kept-alive connection to the instance just killed, before the front
    // saw that connection close, fails (it is not sent twice: it may have been applied);
    // such replies are never acknowledged, and after a second none may remain.
    bool passed = failedBefore == 0 && after > 0 && failedReads == 0 && failedLate == 0 &&
                  slowestAfter < slowestAllowedMs && lost == 0;
    // No player waits out a hung server: those it held are let go, or sent on, in time.
    if (hung) passed = passed && slowestInFlight < slowestAllowedMs;
    // A graceful stop fails nothing: the requests in flight at it are answered, and the
    // front sends the later ones to the other instances.
    if (a.signal == "term" || a.signal == "none") {
        long failedInFlight = 0;
        for (const Worker& w : workers) {
            for (const Call& c : w.calls) failedInFlight += !c.ok;
        }
        std::printf("deploy_load: %ld failed requests across the %s\n", failedInFlight,
                    a.signal == "term" ? "graceful stop" : "run");
        passed = passed && failedInFlight == 0;
    }
    std::printf("deploy_load: %s\n", passed ? "passed" : "FAILED");
    return passed ? 0 : 1;
}
