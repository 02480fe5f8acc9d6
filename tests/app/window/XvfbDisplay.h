#pragma once
// XvfbDisplay: a virtual X display of its own for a test or a benchmark, started on a display
// number the X server picks (-displayfd), so runs beside each other never collide. The
// server is stopped when the object goes.

#include <sys/types.h>

#include <string>

class XvfbDisplay {
public:
    XvfbDisplay() = default;
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // True when an Xvfb executable is on the PATH.
    static bool Installed();
    // Starts Xvfb with one screen of width × height pixels at 24 bits and waits until it
    // reports its display; false when it cannot start within 20 s.
    bool Start(int width, int height);
    void Stop();

    // ":N", for DISPLAY; empty before Start.
    const std::string& name() const { return name_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};
