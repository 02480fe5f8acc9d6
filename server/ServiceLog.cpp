/*
 * Writes the service's log as one JSON object per line. A LogLine is opened by its constructor,
 * grows by one member per call and is closed by Finish, which ServiceLog::Write calls just before
 * sending the text to the descriptor, so a line can be written only once. path_ says who owns that
 * descriptor: empty means a standard stream, which is not closed here, otherwise it names the file
 * to close or open again.
 */
#include "server/ServiceLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "server/FieldChecks.h"
#include "server/JsonReply.h"
#include "server/ServiceMetrics.h"

namespace {

std::atomic<bool> reopenAsked{false};

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        default:
            return "error";
    }
}

std::string Timestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    // The date and time to the second change once a second: each thread keeps its last.
    thread_local std::time_t cachedSecond = -1;
    thread_local char cached[32];
    if (seconds != cachedSecond) {
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        std::snprintf(cached, sizeof cached, "%04d-%02d-%02dT%02d:%02d:%02d",
                      (utc.tm_year + 1900) % 10000, (utc.tm_mon + 1) % 100, utc.tm_mday % 100,
                      utc.tm_hour % 100, utc.tm_min % 100, utc.tm_sec % 100);
        cachedSecond = seconds;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%s.%03dZ", cached, static_cast<int>(millis));
    return text;
}

}  // namespace

// `event` goes in unescaped, as do the keys in Key, so both must be plain names without quotes or
// backslashes.
LogLine::LogLine(LogLevel level, const char* event) {
    line_.reserve(256);
    line_ += "{\"time\":\"";
    line_ += Timestamp();
    line_ += "\",\"level\":\"";
    line_ += LevelName(level);
    line_ += "\",\"event\":\"";
    line_ += event;
    line_ += '"';
}

void LogLine::Key(const char* key) {
    line_ += ",\"";
    line_ += key;
    line_ += "\":";
}

LogLine& LogLine::Text(const char* key, const std::string& value) {
    Key(key);
    line_ += '"';
    const bool utf8 = IsValidUtf8(value);
    for (unsigned char c : value) {
        if (c == '"' || c == '\\') {
            line_ += '\\';
            line_ += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f || (c >= 0x80 && !utf8)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            line_ += escaped;
        } else {
            line_ += static_cast<char>(c);
        }
    }
    line_ += '"';
    return *this;
}

LogLine& LogLine::Number(const char* key, long long value) {
    Key(key);
    line_ += std::to_string(value);
    return *this;
}

LogLine& LogLine::Milliseconds(const char* key, double seconds) {
    Key(key);
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds * 1000.0);
    line_ += text;
    return *this;
}

LogLine& LogLine::Null(const char* key) {
    Key(key);
    line_ += "null";
    return *this;
}

const std::string& LogLine::Finish() {
    line_ += "}\n";
    return line_;
}

ServiceLog& ServiceLog::Shared() {
    static ServiceLog log;
    return log;
}

ServiceLog::~ServiceLog() {
    if (!path_.empty()) close(fd_);
}

bool ServiceLog::Open(const std::string& destination, std::string& error) {
    if (destination == "stderr" || destination == "stdout") {
        if (!path_.empty()) close(fd_);
        fd_ = destination == "stderr" ? 2 : 1;
        path_.clear();
        return true;
    }
    // The new file is opened before the old one is closed, so a failure leaves the log where it
    // was.
    int next = open(destination.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
    if (next < 0) {
        error = "cannot open the log file " + destination + ": " + std::strerror(errno);
        return false;
    }
    if (!path_.empty()) close(fd_);
    fd_ = next;
    path_ = destination;
    return true;
}

// Only sets a flag, which a signal handler may do; a later Write opens the file.
void ServiceLog::RequestReopen() {
    reopenAsked.store(true, std::memory_order_relaxed);
}

void ServiceLog::ReopenIfAsked() {
    if (!reopenAsked.load(std::memory_order_relaxed)) return;
    // The exchange lets just one of several writing threads take the request, and the plain load
    // above keeps the usual call cheap. With a standard stream the request is used up and nothing
    // is opened.
    if (!reopenAsked.exchange(false, std::memory_order_relaxed) || path_.empty()) return;
    // A file that cannot be opened again keeps the old one: lines go on being written somewhere.
    int next = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
    if (next < 0) return;
    // Swaps the file behind the same descriptor number in one step, so a thread writing to fd_
    // meanwhile does not meet a closed one. The flag is given again because a duplicate does not
    // inherit it.
    dup3(next, fd_, O_CLOEXEC);
    close(next);
}

void ServiceLog::Write(LogLine& line) {
    ReopenIfAsked();
    const std::string& text = line.Finish();
    // One append each: the kernel keeps a line whole among other threads' lines.
    size_t done = 0;
    // A write may take only part of the text; the loop sends the rest and repeats a call that a
    // signal interrupted.
    while (done < text.size()) {
        ssize_t wrote = ::write(fd_, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;  // nowhere to write (a closed pipe): the line is lost
        done += static_cast<size_t>(wrote);
    }
}

void ServiceLog::Write(LogLevel level, const char* event, const Json::Value& fields) {
    LogLine line(level, event);
    for (const std::string& key : fields.getMemberNames()) {
        const Json::Value& value = fields[key];
        if (value.isString()) {
            line.Text(key.c_str(), value.asString());
        } else if (value.isIntegral()) {
            line.Number(key.c_str(), value.asInt64());
        } else if (value.isNull()) {
            line.Null(key.c_str());
        } else {
            // Fractions, arrays and objects go in as JSON text inside a string, so 2.5 is logged
            // in quotes.
            line.Text(key.c_str(), WriteJson(value));
        }
    }
    Write(line);
}

void ServiceLog::Say(LogLevel level, const char* event, const std::string& message) {
    LogLine line(level, event);
    line.Text("message", message);
    Write(line);
}

void LogStoreError(const char* database, const std::string& message) {
    ServiceMetrics::Shared().CountStoreError();
    // libpq ends its messages with a line break.
    std::string text = message;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    LogLine line(LogLevel::Error, "store_error");
    line.Text("database", database).Text("message", text);
    ServiceLog::Shared().Write(line);
}
