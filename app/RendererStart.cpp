#include "app/RendererStart.h"

#include <memory>

#include "app/GameApp.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"
#include "engine/View.h"

namespace {
std::unique_ptr<GameApp>& theApp() {
    static std::unique_ptr<GameApp> app;
    return app;
}
unsigned gFrameLimit = 0;
}  // namespace

void SetFrameLimit(unsigned frames) {
    gFrameLimit = frames;
}

GameApp* GetGameApp() {
    return theApp().get();
}

int RendererStart(int width, int height) {
    if (theApp()) {
        // Textures live in the renderer; they are remade from their pixels on next draw.
        eng::TextureCache::getInstance()->reloadAllTextures();
        eng::NotificationCenter::getInstance()->postNotification(
            eng::kNotificationComeToForeground);
        // The graphics defaults: the drawing transform of the design resolution, no clip.
        eng::View* view = eng::View::getInstance();
        if (eng::Renderer* renderer = view->getRenderer())
            renderer->setBaseTransform(view->designToPixelTransform());
        return 0;
    }
    if (!eng::View::getInstance()->setFrameSize(float(width), float(height))) {
        eng::LogError("cannot open a %dx%d screen", width, height);
        return 1;
    }
    theApp() = std::make_unique<GameApp>();
    theApp()->setFrameLimit(gFrameLimit);
    return theApp()->run();
}
