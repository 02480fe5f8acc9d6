/*
 * Formats each diagnostic line into a fixed stack buffer and passes it to one atomically held
 * function pointer, so swapping the sink needs no lock.
 */
#include "netlib/detail/NetLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace tesvo::netlib {

namespace {

void ToStandardError(const char* line) {
    fprintf(stderr, "netlib: %s\n", line);
}

std::atomic<LogSink> gSink{&ToStandardError};

}  // namespace

void SetLogSink(LogSink sink) {
    gSink = sink ? sink : &ToStandardError;
}

void Log(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    gSink.load()(line);
}

}  // namespace tesvo::netlib
