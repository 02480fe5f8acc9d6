/*
 * Registers the one application object and runs its life from launch to shutdown. run() calls the
 * launch handler, hands control to the frame loop and purges the director when the loop returns.
 * The frame interval is passed straight on to the director.
 */
#include "engine/Application.h"

#include "engine/Director.h"
#include "engine/FrameLoop.h"

namespace eng {

namespace {
Application* g_application = nullptr;
}

const char* TargetPlatformName(TargetPlatform platform) {
    switch (platform) {
        case TargetPlatform::Linux:
            return "linux";
        case TargetPlatform::Windows:
            return "windows";
        case TargetPlatform::MacOS:
            return "macos";
        case TargetPlatform::Android:
            return "android";
        case TargetPlatform::IPhone:
            return "iphone";
        case TargetPlatform::IPad:
            return "ipad";
    }
    return "unknown";
}

Application::Application() {
    g_application = this;
}

Application::~Application() {
    // A later application may have replaced this one, and its registration must survive.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() {
    return g_application;
}

void Application::setAnimationInterval(double seconds) {
    Director::getInstance()->setAnimationInterval(seconds);
}

int Application::run() {
    // A refused launch returns before the loop and the purge.
    if (!applicationDidFinishLaunching()) return 1;
    FrameLoop::run(this, frameLimit_);
    Director::getInstance()->purge();
    return 0;
}

}  // namespace eng
