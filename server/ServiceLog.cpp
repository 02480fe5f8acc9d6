#include "server/ServiceLog.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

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
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(millis));
    return text;
}

}  // namespace

ServiceLog& ServiceLog::Shared() {
    static ServiceLog log;
    return log;
}

ServiceLog::~ServiceLog() {
    if (!path_.empty() && out_) std::fclose(out_);
}

bool ServiceLog::Open(const std::string& destination, std::string& error) {
    std::FILE* next = nullptr;
    if (destination == "stderr") {
        next = stderr;
    } else if (destination == "stdout") {
        next = stdout;
    } else {
        next = std::fopen(destination.c_str(), "ae");
        if (!next) {
            error = "cannot open the log file " + destination + ": " + std::strerror(errno);
            return false;
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!path_.empty() && out_) std::fclose(out_);
    out_ = next;
    path_ = (next == stderr || next == stdout) ? std::string() : destination;
    return true;
}

void ServiceLog::RequestReopen() {
    reopenAsked.store(true, std::memory_order_relaxed);
}

void ServiceLog::ReopenIfAsked() {
    if (!reopenAsked.exchange(false, std::memory_order_relaxed) || path_.empty()) return;
    // A file that cannot be opened again keeps the old one: lines go on being written somewhere.
    if (std::FILE* next = std::fopen(path_.c_str(), "ae")) {
        std::fclose(out_);
        out_ = next;
    }
}

void ServiceLog::Write(LogLevel level, const char* event, const Json::Value& fields) {
    Json::Value head(Json::objectValue);
    head["time"] = Timestamp();
    head["level"] = LevelName(level);
    head["event"] = event;
    // The time, level and event lead each line, whatever order the writer keeps fields in.
    std::string line = "{\"time\":" + WriteJson(head["time"]) +
                       ",\"level\":" + WriteJson(head["level"]) +
                       ",\"event\":" + WriteJson(head["event"]);
    std::string rest = fields.isObject() && !fields.empty() ? WriteJson(fields) : std::string();
    if (rest.size() > 2)
        line += "," + rest.substr(1);
    else
        line += "}";
    line += '\n';
    std::lock_guard<std::mutex> lock(mutex_);
    ReopenIfAsked();
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
}

void ServiceLog::Say(LogLevel level, const char* event, const std::string& message) {
    Json::Value fields(Json::objectValue);
    fields["message"] = message;
    Write(level, event, fields);
}

void LogStoreError(const char* database, const std::string& message) {
    ServiceMetrics::Shared().CountStoreError();
    Json::Value fields(Json::objectValue);
    fields["database"] = database;
    // libpq ends its messages with a line break.
    std::string text = message;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    fields["message"] = text;
    ServiceLog::Shared().Write(LogLevel::Error, "store_error", fields);
}
