#pragma once
// The application object the engine drives. A game derives from it and implements the three
// lifecycle handlers; run() calls the launch handler and then runs the frame loop until the
// director ends (or the frame limit is reached), and returns the exit status.
//
// One application per process: the constructor registers it (getInstance), the destructor
// forgets it.

#include <string>

namespace eng {

enum class TargetPlatform { Linux, Windows, MacOS, Android, IPhone, IPad };
// "linux", "android", "iphone", "ipad", ...
const char* TargetPlatformName(TargetPlatform platform);

enum class LanguageType { English, Chinese, Other };

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    // Launch: set up the director and run the first scene. False stops run() with status 1.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    virtual TargetPlatform getTargetPlatform() const { return TargetPlatform::Linux; }
    virtual LanguageType getCurrentLanguage() const { return LanguageType::Chinese; }
    // Sets the director's frame interval.
    virtual void setAnimationInterval(double seconds);

    // Frames to run before the loop ends on its own; 0 = no limit.
    void setFrameLimit(unsigned frames) { frameLimit_ = frames; }
    unsigned getFrameLimit() const { return frameLimit_; }

    // Launches and runs the frame loop; returns 0 after a normal end.
    int run();

private:
    unsigned frameLimit_ = 0;
};

}  // namespace eng
