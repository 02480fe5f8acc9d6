/*
 * Builds a progress line as text and redraws it over itself with a carriage return, until Finish()
 * moves to a new line.
 */
#include "ProgressBar.h"

#include <algorithm>

std::string ProgressBar::Line(const std::string& name, double now, double total, int width) {
    char tail[64];
    std::string bar;
    if (total > 0) {
        double part = std::clamp(now / total, 0.0, 1.0);
        // The clamp keeps full within 0 to width, so neither length goes negative. At width 30,
        // 512 of 1000 bytes gives 15 '#', 15 '.' and 51%.
        int full = int(part * width);
        bar = "[" + std::string(size_t(full), '#') + std::string(size_t(width - full), '.') + "]";
        std::snprintf(tail, sizeof tail, " %3d%%  %.0f/%.0f bytes", int(part * 100), now, total);
    } else {
        bar = "[" + std::string(size_t(width), '.') + "]";
        std::snprintf(tail, sizeof tail, "   ?%%  %.0f bytes", now);
    }
    return name + " " + bar + tail;
}

void ProgressBar::Show(const std::string& name, double now, double total) {
    // Padding clears what a longer previous line left behind.
    std::fprintf(out_, "\r%-70s", Line(name, now, total, width_).c_str());
    std::fflush(out_);
    open_ = true;
}

void ProgressBar::Finish() {
    // A repeated call prints no blank line.
    if (!open_) return;
    std::fputc('\n', out_);
    open_ = false;
}
