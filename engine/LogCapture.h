#pragma once
// A test helper (tesvo_engine_testing): captures every engine log line written while it
// lives, lines without their newline, then restores the sink that was in place before.
// Not thread-safe.

#include <string>
#include <vector>

#include "engine/Log.h"

namespace eng {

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
