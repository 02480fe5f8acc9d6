#pragma once
// The engine's log: printf-style lines to stderr, or to a sink put in their place
// (LogCapture in the engine's test helpers is one).

#include <functional>
#include <string>

namespace eng {

// Writes one formatted line (a trailing newline is added when missing) to the current sink.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces where log lines go; an empty function restores stderr. Returns the previous sink.
using LogSink = std::function<void(const std::string& line)>;
LogSink SetLogSink(LogSink sink);

}  // namespace eng
