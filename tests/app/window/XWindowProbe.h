#pragma once
// XWindowProbe: looks at a program's top-level window on an X display from outside, as a
// window manager would: its size hints, its icon, its pixels, and resizes it. Kept apart
// from the tests because the X headers' macros clash with GoogleTest's names.

#include <string>
#include <vector>

class XWindowProbe {
public:
    // Connects to the display (":N"); connected() tells whether that worked.
    explicit XWindowProbe(const std::string& display);
    ~XWindowProbe();
    XWindowProbe(const XWindowProbe&) = delete;
    XWindowProbe& operator=(const XWindowProbe&) = delete;
    bool connected() const { return display_ != nullptr; }

    // Finds the mapped top-level window with this title; false when there is none (yet).
    bool find(const std::string& title);
    // Whether the size hints pin the window to one size.
    bool sizeIsFixed() const;
    // The width and height of the window's icon (_NET_WM_ICON); false when it has none or
    // the property is shorter than its pixels.
    bool icon(long& width, long& height) const;
    void resize(int width, int height);
    bool size(int& width, int& height) const;
    // Whether a window manager has announced itself on the display (_NET_SUPPORTING_WM_CHECK).
    bool windowManagerRunning() const;
    // Opens and maps a small window of the probe's own with this title, as another program
    // on the desktop would; it lives as long as the probe.
    void openOwnWindow(const std::string& title, int x, int y);
    // The window's pixels as 0xRRGGBB, row by row; empty when they cannot be read.
    std::vector<unsigned long> picture(int& width, int& height) const;

private:
    void* display_ = nullptr;  // Display*
    unsigned long window_ = 0;
    unsigned long ownWindow_ = 0;
};
