/*
 * Inspects and changes another program's window through an Xlib connection of its own. find picks
 * a window by title and stores it in window_; the hint, icon, size, picture and resize calls work
 * on that one, so find must have succeeded first. Without a window they report failure or do
 * nothing. openOwnWindow and windowManagerRunning need just the connection. Data that Xlib
 * allocates for a call is freed before the call returns.
 */
#include "tests/app/window/XWindowProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <climits>

namespace {
// The header keeps the connection as void* so that it need not include Xlib; this turns it back.
Display* D(void* display) {
    return static_cast<Display*>(display);
}
}  // namespace

XWindowProbe::XWindowProbe(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

XWindowProbe::~XWindowProbe() {
    // Closing the connection also makes the server destroy the window opened by openOwnWindow.
    if (display_) XCloseDisplay(D(display_));
}

bool XWindowProbe::find(const std::string& title) {
    if (!display_) return false;
    Display* x = D(display_);
    Window root = DefaultRootWindow(x), parent = 0, *children = nullptr;
    unsigned count = 0;
    // Cleared before the search, so a failed find leaves no earlier window selected.
    window_ = 0;
    if (!XQueryTree(x, root, &root, &parent, &children, &count)) return false;
    // Looks at the root's direct children and stops at the first match. A program's window is
    // among them as long as no window manager has put it in a frame.
    for (unsigned i = 0; i < count && !window_; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        // The title must match exactly, and the window must be viewable: one that is created but
        // not yet mapped does not count.
        if (XFetchName(x, children[i], &name) && name && title == name &&
            XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable)
            window_ = children[i];
        if (name) XFree(name);
    }
    if (children) XFree(children);
    return window_ != 0;
}

bool XWindowProbe::sizeIsFixed() const {
    XSizeHints hints{};
    long supplied = 0;
    if (!window_ || !XGetWMNormalHints(D(display_), window_, &hints, &supplied)) return false;
    // A size hint means something only when its flag is set, so both flags are needed. Minimum and
    // maximum both 854 × 480 count as fixed; a minimum alone does not.
    return (hints.flags & PMinSize) && (hints.flags & PMaxSize) &&
           hints.min_width == hints.max_width && hints.min_height == hints.max_height;
}

bool XWindowProbe::icon(long& width, long& height) const {
    if (!window_) return false;
    Display* x = D(display_);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    Atom iconAtom = XInternAtom(x, "_NET_WM_ICON", False);
    // Asks for the entire property. When the window has none, the call still returns Success but
    // leaves data null, hence the second test.
    if (XGetWindowProperty(x, window_, iconAtom, 0, LONG_MAX, False, XA_CARDINAL, &type, &format,
                           &items, &left, &data) != Success ||
        !data)
        return false;
    // Format-32 properties come back as an array of long.
    const long* values = reinterpret_cast<const long*>(data);
    // The data is width, height, then one value a pixel: a 16 × 16 icon needs 2 + 256 = 258 items.
    // The item count is tested before the values are read. More icons may follow; the first is the
    // one judged.
    bool ok = items >= 2 && values[0] > 0 && values[1] > 0 &&
              items >= 2 + static_cast<unsigned long>(values[0] * values[1]);
    if (ok) {
        width = values[0];
        height = values[1];
    }
    XFree(data);
    return ok;
}

void XWindowProbe::resize(int width, int height) {
    if (!window_) return;
    XResizeWindow(D(display_), window_, unsigned(width), unsigned(height));
    // Waits until the server has handled the request. The program reacts to its new size later, so
    // callers poll for the result.
    XSync(D(display_), False);
}

bool XWindowProbe::size(int& width, int& height) const {
    XWindowAttributes attributes;
    if (!window_ || !XGetWindowAttributes(D(display_), window_, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

std::vector<unsigned long> XWindowProbe::picture(int& width, int& height) const {
    std::vector<unsigned long> pixels;
    if (!size(width, height)) return pixels;
    XImage* image = XGetImage(D(display_), window_, 0, 0, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    // width and height are already set here, so it is the empty vector that marks the failure.
    if (!image) return pixels;
    pixels.resize(size_t(width) * size_t(height));
    // XGetPixel deals with the image's byte order and row padding; the mask leaves the 24 colour
    // bits.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * size_t(width) + size_t(x)] = XGetPixel(image, x, y) & 0xffffff;
    XDestroyImage(image);
    return pixels;
}

void XWindowProbe::openOwnWindow(const std::string& title, int x, int y) {
    // A probe has at most one window of its own; a second call changes nothing.
    if (!display_ || ownWindow_) return;
    Display* d = D(display_);
    ownWindow_ = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, 200, 150, 0, 0, 0xffffff);
    XStoreName(d, ownWindow_, title.c_str());
    // A window that takes the keyboard, so the window manager gives it the focus.
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(d, ownWindow_, &hints);
    // Where the caller put it, not where the window manager finds room.
    XSizeHints place{};
    place.flags = USPosition;
    place.x = x;
    place.y = y;
    XSetWMNormalHints(d, ownWindow_, &place);
    // Mapped after the title and hints are set, because a window manager reads them when the
    // window asks to be mapped.
    XMapRaised(d, ownWindow_);
    XSync(d, False);
}

bool XWindowProbe::windowManagerRunning() const {
    if (!display_) return false;
    Display* d = D(display_);
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    // One item is enough: the property holds a single window id, and its presence is the answer.
    bool running = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                      &format, &items, &left, &data) == Success &&
                   data && items == 1;
    if (data) XFree(data);
    return running;
}
