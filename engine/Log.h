#pragma once
// The engine's log: printf-style lines with a level. Lines at or above the console level
// (warnings, by default) go to stderr; the rest is chatter that --verbose brings back. LogCapture
// in the engine's test helpers captures every line, whatever its level, instead.

#include <functional>
#include <string>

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

}  // namespace eng
