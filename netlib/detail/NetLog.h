// The network library's diagnostic lines: one line per call to a sink the program may choose
// (standard error by default). Used for the few faults a caller would otherwise not see.
// Thread-safe.
#pragma once

#pragma GCC visibility push(default)

namespace tesvo::netlib {

typedef void (*LogSink)(const char* line);

// Null restores the default (standard error).
void SetLogSink(LogSink sink);
// Writes one formatted line (printf rules, cut to 255 bytes).
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tesvo::netlib

#pragma GCC visibility pop
