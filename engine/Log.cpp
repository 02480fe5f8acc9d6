/*
 * Formats printf-style messages and hands each finished line to one destination. The public
 * functions differ only in the level they pass to Write, which gives the line to the installed
 * sink or, without one, prints it to stderr if its level is high enough. One mutex guards both the
 * sink and the output.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {

namespace {
// Held in function statics, the shared state is built on first use, so logging also works during
// static initialisation.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

std::atomic<LogLevel>& consoleLevel() {
    static std::atomic<LogLevel> level{LogLevel::Warning};
    return level;
}

void Write(LogLevel level, const char* format, va_list args) {
    // Measuring consumes a va_list, so it works on a copy and args stays fresh for the real pass.
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (needed > 0) {
        // One byte extra for the terminating zero: "abc" needs 3, is written into 4 and cut back
        // to 3.
        line.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(&line[0], line.size(), format, args);
        line.resize(static_cast<size_t>(needed));
    }
    while (!line.empty() && line.back() == '\n') line.pop_back();

    // Host notifications may log from another thread, so the sink is guarded.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink()) {
        // Runs with the lock held, so a sink must not log or call SetLogSink itself: the mutex is
        // not recursive.
        currentSink()(line);
    } else if (level >= consoleLevel().load()) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace

void Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Write(LogLevel::Info, format, args);
    va_end(args);
}

void LogDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Write(LogLevel::Debug, format, args);
    va_end(args);
}

void LogWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Write(LogLevel::Warning, format, args);
    va_end(args);
}

void LogError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Write(LogLevel::Error, format, args);
    va_end(args);
}

void SetConsoleLogLevel(LogLevel level) {
    consoleLevel().store(level);
}

LogLevel GetConsoleLogLevel() {
    return consoleLevel().load();
}

LogSink SetLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace eng
