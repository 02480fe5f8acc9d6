#pragma once
// Saves a PNG of every new screen: each time the running scene's automation surface names a
// new screen, panel or dialog, the recorder waits until the picture has come to rest (its
// entry animation has ended: the frame stayed the same for a few frames, or 0.75 s has
// passed, for screens that never rest; entry animations last 0.5 s at most) and writes it as
// DIR/NNN_<screen>.png, NNN counting from 001. A scene without a surface is named after its top
// layer's class. A screen left before it came to rest is saved as it was last drawn.

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Scene;
}  // namespace eng

class ScreenRecorder {
public:
    // Frames a screen must stay unchanged before its picture is taken, and the longest wait.
    static constexpr unsigned kRestFrames = 3;
    static constexpr unsigned kLongestWait = 30;

    // Creates the directory when missing.
    explicit ScreenRecorder(std::string directory);
    // Listens to the director's frames (the recorder must outlive the director).
    void attach();
    // Looks at the running scene after a frame; saves when a new screen has come to rest.
    void afterFrame();
    unsigned saved() const { return saved_; }
    // Also measures the contrast of every text of each saved screen (ContrastProbe) and
    // appends one line a text to `path`: screen, ratio, points, text (tabs and line breaks
    // written as \t and \n).
    void setContrastReport(std::string path) { contrastReport_ = std::move(path); }

private:
    static std::string screenOf(const eng::Scene* scene);
    // Reads the frame as drawn now into lastFrame_; its digest, 0 when it cannot be read back.
    uint64_t readFrame();
    void save(const std::string& screen);
    // Writes lastFrame_ (the pending screen as last drawn) under the screen's name.
    void saveLastFrame(const std::string& screen);
    std::string nextPath(const std::string& screen) const;

    void reportContrast(const std::string& screen);

    std::string directory_;
    std::string contrastReport_;
    std::string shown_;     // the screen on display, saved or waiting
    bool pending_ = false;  // its picture is still to be taken
    unsigned waited_ = 0;
    unsigned unchanged_ = 0;
    uint64_t lastDigest_ = 0;
    std::vector<uint32_t> lastFrame_;  // ARGB8888, lastWidth_ × lastHeight_
    int lastWidth_ = 0;
    int lastHeight_ = 0;
    unsigned saved_ = 0;
};
