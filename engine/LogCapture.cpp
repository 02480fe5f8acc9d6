/*
 * Swaps in a log sink that appends to this object's lines and puts the earlier sink back on
 * destruction, so nested captures must end in reverse order.
 */
#include "engine/LogCapture.h"

namespace eng {

LogCapture::LogCapture() {
    previous_ = SetLogSink([this](const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    SetLogSink(std::move(previous_));
}

bool LogCapture::contains(const std::string& text) const {
    for (const auto& line : lines_) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace eng
