#pragma once
// The engine's log: printf-style lines with a level. Lines at or above the console level
// (warnings, by default) go to stderr; the rest is chatter that --verbose brings back. Tests
// can capture every line, whatever its level, instead.

#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

// Writes one formatted line (a trailing newline is added when missing) to the current sink.
// Log is the information level; the others name theirs.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The lowest level written to stderr (Warning until set). A sink set below gets every line.
void SetConsoleLogLevel(LogLevel level);
LogLevel GetConsoleLogLevel();

// Replaces where log lines go; an empty function restores stderr. Returns the previous sink.
using LogSink = std::function<void(const std::string& line)>;
LogSink SetLogSink(LogSink sink);

// Captures every log line written while it lives (lines without their newline), then
// restores the sink that was in place before. Meant for tests; not thread-safe.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // True when some captured line contains the text.
    bool contains(const std::string& text) const;

private:
    std::vector<std::string> lines_;
    LogSink previous_;
};

}  // namespace eng
