#pragma once
// ServiceLog: every line the service writes, one JSON object a line that starts with its time
// (UTC, milliseconds), level and event:
//   {"time":"2027-01-04T14:25:00.123Z","level":"info","event":"request","method":"GET",...}
// Lines go to standard error (the default), standard output or a file; SIGHUP asks for the
// file to be opened again (after a rotation), which the next line does. One log serves the
// whole process (Shared()), so that the stores can report their failures too. Safe to use
// from several threads. Nothing secret is ever passed to it: callers log logins and
// addresses, never passwords, keys or session tokens.

#include <json/json.h>

#include <string>

enum class LogLevel { Info, Warning, Error };

// One line, built field by field without a JSON document (the request line is written for
// every request): text is escaped as JSON, a text that is not UTF-8 byte by byte.
class LogLine {
public:
    LogLine(LogLevel level, const char* event);
    LogLine& Text(const char* key, const std::string& value);
    LogLine& Number(const char* key, long long value);
    LogLine& Milliseconds(const char* key, double seconds);  // to the microsecond
    LogLine& Null(const char* key);
    // The line with its closing brace and line break.
    const std::string& Finish();

private:
    void Key(const char* key);
    std::string line_;
};

class ServiceLog {
public:
    static ServiceLog& Shared();

    ServiceLog() = default;
    ~ServiceLog();
    ServiceLog(const ServiceLog&) = delete;
    ServiceLog& operator=(const ServiceLog&) = delete;

    // "stderr", "stdout" or the path of a file to append to; false and `error` when the file
    // cannot be opened (the log stays where it was).
    bool Open(const std::string& destination, std::string& error);
    // Safe in a signal handler: the next line opens the file anew.
    static void RequestReopen();

    // One line: time, level, event, then `fields` (an object).
    void Write(LogLevel level, const char* event, const Json::Value& fields);
    // A line LogLine built; written whole by one write, so lines never interleave.
    void Write(LogLine& line);
    // One line with a "message" field.
    void Say(LogLevel level, const char* event, const std::string& message);

private:
    void ReopenIfAsked();

    std::string path_;  // empty: fd_ is a standard stream's
    // Writers use it without a lock: a reopen puts the new file under the same number (dup2).
    int fd_ = 2;
};

// A store failure, with the database's own message; also counted in ServiceMetrics.
void LogStoreError(const char* database, const std::string& message);
