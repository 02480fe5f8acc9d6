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

#include <cstdio>
#include <mutex>
#include <string>

enum class LogLevel { Info, Warning, Error };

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
    // One line with a "message" field.
    void Say(LogLevel level, const char* event, const std::string& message);

private:
    void ReopenIfAsked();

    std::mutex mutex_;
    std::string path_;  // empty: out_ is a standard stream
    std::FILE* out_ = stderr;
};

// A store failure, with the database's own message; also counted in ServiceMetrics.
void LogStoreError(const char* database, const std::string& message);
