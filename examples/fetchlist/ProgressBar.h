// One line of terminal progress for a file being fetched: name, bar, percentage and bytes,
// redrawn in place.
#pragma once

#include <cstdio>
#include <string>

class ProgressBar {
public:
    explicit ProgressBar(FILE* out, int width = 30) : out_(out), width_(width) {}

    // Redraws the line for name with now of total bytes (total 0: size not known yet).
    void Show(const std::string& name, double now, double total);
    // Ends the current line, if one is shown.
    void Finish();

    // The text of one line, without the carriage return.
    static std::string Line(const std::string& name, double now, double total, int width);

private:
    FILE* out_;
    int width_;
    bool open_ = false;
};
