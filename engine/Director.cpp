/*
 * Runs the game one frame at a time and decides how much of each picture has to be drawn. mainLoop
 * swaps in a waiting scene, works out dt, updates the scheduler, draws, drains the pool and then
 * calls the frame listeners. drawIfChanged chooses between skipping, drawing boxes and drawing in
 * full, using what compareWithLastFrame stored at the last walk. The director holds one reference
 * to the running scene and one to the waiting scene, and purge gives both back while the scheduler
 * and dispatchers still exist.
 */
#include "engine/Director.h"

#include <SDL.h>

#include <algorithm>

#include "engine/ActionManager.h"
#include "engine/AutoreleasePool.h"
#include "engine/KeypadDispatcher.h"
#include "engine/MainThreadQueue.h"
#include "engine/RenderBackend.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SceneRevision.h"
#include "engine/Scheduler.h"
#include "engine/TouchDispatcher.h"
#include "engine/View.h"

namespace eng {

namespace {
Director* g_director = nullptr;
// A frame longer than this (a blocking web call, a debugger stop) counts as this long, so
// actions do not jump.
constexpr double kLongestFrame = 0.25;
}  // namespace

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

void Director::destroyInstance() {
    if (!g_director) return;
    // Purged while g_director is still set, because exiting nodes call getInstance and would
    // otherwise create a second director.
    g_director->purge();
    delete g_director;
    g_director = nullptr;
}

Director::Director()
    : scheduler_(new Scheduler()),
      actionManager_(new ActionManager()),
      touchDispatcher_(new TouchDispatcher()),
      keypadDispatcher_(new KeypadDispatcher()) {
    // mainLoop updates the scheduler alone, so actions advance only through this link.
    scheduler_->setActionManager(actionManager_);
}

Director::~Director() {
    delete keypadDispatcher_;
    delete touchDispatcher_;
    delete actionManager_;
    delete scheduler_;
}

// Takes the game down in dependency order: the scene first, then actions, pooled objects,
// schedules and touch handlers. The view and the frame listeners stay.
void Director::purge() {
    if (runningScene_) {
        Scene* scene = runningScene_;
        // Exits first, so layers unregister from the dispatchers before they can die.
        scene->onExitTransitionDidStart();
        scene->onExit();
        scene->cleanup();
        runningScene_ = nullptr;
        scene->release();
    }
    // A scene still waiting has not entered, so it is released without any exit calls.
    SafeRelease(nextScene_);
    actionManager_->removeAllActions();
    // Destroying pooled objects can put more objects in the pool, so it is drained repeatedly, but
    // at most 8 times so that the loop ends.
    for (int i = 0; i < 8 && AutoreleasePool::getInstance()->size() > 0; ++i)
        AutoreleasePool::getInstance()->drain();
    scheduler_->unscheduleAll();
    touchDispatcher_->removeAllDelegates();
    textInputTarget_ = nullptr;
}

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // Retained before the old waiting scene is released: when both are the same scene, the
    // opposite order could destroy it.
    scene->retain();
    SafeRelease(nextScene_);
    nextScene_ = scene;
}

// Needs a waiting scene; mainLoop checks for one. The reference taken by replaceScene passes to
// runningScene_, so there is no further retain here.
void Director::setNextScene() {
    Scene* incoming = nextScene_;
    // Cleared before any callback runs, so a replaceScene made during an exit or enter is kept for
    // the next frame.
    nextScene_ = nullptr;
    if (Scene* old = runningScene_) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        // Cleared before the release, so code run by the scene's destruction does not find a dying
        // scene through getRunningScene.
        runningScene_ = nullptr;
        old->release();
    }
    runningScene_ = incoming;
    incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
}

Size Director::getWinSize() const {
    // Without a view set on the director, the shared View instance answers; the three getters
    // below do the same.
    return (view_ ? view_ : View::getInstance())->getDesignResolutionSize();
}

Size Director::getVisibleSize() const {
    return (view_ ? view_ : View::getInstance())->getVisibleSize();
}

Vec2 Director::getVisibleOrigin() const {
    return (view_ ? view_ : View::getInstance())->getVisibleOrigin();
}

Size Director::getWinSizeInPixels() const {
    return (view_ ? view_ : View::getInstance())->getFrameSize();
}

void Director::mainLoop() {
    if (nextScene_) setNextScene();

    double dt = animationInterval_;
    if (!manualClock_) {
        double now = double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
        // lastRealTime_ starts at -1, so the first measured frame keeps the animation interval as
        // its dt. Later ones are held between 0 and 0.25: a stall of 2 seconds advances the game
        // by 0.25.
        if (lastRealTime_ >= 0) dt = std::min(kLongestFrame, std::max(0.0, now - lastRealTime_));
        lastRealTime_ = now;
    }
    deltaTime_ = float(dt);
    // Game time also grows while paused; the pause only holds back the scheduler.
    gameTime_ += dt;
    if (!paused_) scheduler_->update(deltaTime_);
    // Before the draw, so what the tasks change shows in this frame.
    MainThreadQueue::runPending();

    drawIfChanged();
    ++totalFrames_;
    // Drained after the draw, so objects autoreleased during the update last through this frame's
    // picture.
    AutoreleasePool::getInstance()->drain();
    // A copy: a listener may add or remove listeners (or itself). The copy shares the
    // listeners and keeps its storage, so a frame copies no function.
    std::vector<std::shared_ptr<FrameListener>> listeners;
    listeners.swap(listenersCalled_);
    listeners.clear();
    for (auto& entry : frameListeners_) listeners.push_back(entry.second);
    for (auto& listener : listeners) (*listener)(totalFrames_);
    // Drops the shared references now, so a listener removed during the calls is not kept alive by
    // the spare vector.
    listeners.clear();
    listenersCalled_.swap(listeners);
}

int Director::addFrameListener(std::function<void(unsigned)> listener) {
    // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    frameListeners_.emplace_back(++nextListenerId_,
                                 std::make_shared<FrameListener>(std::move(listener)));
    return nextListenerId_;
}

void Director::removeFrameListener(int id) {
    for (auto it = frameListeners_.begin(); it != frameListeners_.end(); ++it) {
        if (it->first == id) {
            frameListeners_.erase(it);
            return;
        }
    }
}

void Director::drawIfChanged() {
    Renderer* renderer = view_ ? view_->getRenderer() : nullptr;
    if (!renderer || !view_->getBackend()) return;
    if (drawMode_ == DrawMode::EveryFrame) {
        // These frames are drawn without being recorded, so an older record must not serve for
        // comparison after a switch to OnChange.
        damage_.forget();
        needsRedraw_ = false;
        view_->getBackend()->beginFrame();
        drawFull();
        view_->getBackend()->present();
        ++drawnFrames_;
        return;
    }
    bool kept = view_->getBackend()->beginFrame();
    // The cheapest way out: the scene is not even walked, and the window keeps its picture.
    if (kept && !needsRedraw_ && untouchedSinceWalk()) {
        ++framesSinceWalk_;
        return;
    }
    FrameDamage::Result damage = compareWithLastFrame();
    if (!kept || needsRedraw_) damage.full = true;
    // A due redraw has just forced full, so this return cannot swallow it.
    if (!damage.full && damage.rects.empty()) return;
    needsRedraw_ = false;
    if (damage.full) {
        drawFull();
        view_->getBackend()->present();
    } else {
        drawRects(damage.rects);
        view_->getBackend()->presentPart(damage.rects);
        ++partialFrames_;
    }
    ++drawnFrames_;
}

bool Director::untouchedSinceWalk() const {
    const AffineTransform base = view_->designToPixelTransform();
    const AffineTransform& walked = walkedBase_;
    bool sameBase = base.a == walked.a && base.b == walked.b && base.c == walked.c &&
                    base.d == walked.d && base.tx == walked.tx && base.ty == walked.ty;
    // After a walk framesSinceWalk_ is 0, and frames pass while it is 0 to 8. That allows 9
    // skipped frames, and the tenth walks again. The scene pointer is only compared, not followed.
    return damage_.isKnown() && sameBase && runningScene_ == walkedScene_ &&
           SceneRevision::current() == walkedRevision_ && framesSinceWalk_ + 1 < kWalkAtLeastEvery;
}

FrameDamage::Result Director::compareWithLastFrame() {
    Renderer* renderer = view_->getRenderer();
    // Taken before the walk: what the walk itself might change is listed by the next one.
    walkedRevision_ = SceneRevision::current();
    walkedScene_ = runningScene_;
    walkedBase_ = view_->designToPixelTransform();
    framesSinceWalk_ = 0;
    renderer->beginFingerprint();
    renderer->setBaseTransform(walkedBase_);
    if (runningScene_) runningScene_->visit(*renderer);
    uint64_t fingerprint = 0;
    bool complete = renderer->endFingerprint(fingerprint);
    // Swapping hands the new list over without copying it and lets the renderer reuse the old
    // storage.
    renderer->swapRecords(records_);
    if (!complete) {
        damage_.forget();
        return FrameDamage::Result{};
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer->sdl(), &w, &h);
    return damage_.update(records_, w, h);
}

void Director::drawScene() {
    Renderer* renderer = view_ ? view_->getRenderer() : nullptr;
    if (!renderer || !view_->getBackend()) return;
    // The picture drawn here is the one the next partial frame starts from.
    if (drawMode_ == DrawMode::OnChange)
        compareWithLastFrame();
    else
        damage_.forget();
    view_->getBackend()->beginFrame();
    drawFull();
}

void Director::drawFull() {
    Renderer* renderer = view_->getRenderer();
    SDL_Renderer* sdl = renderer->sdl();
    // A clip left from earlier drawing would cut off parts of the full picture.
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    renderer->setBaseTransform(view_->designToPixelTransform());
    if (runningScene_) runningScene_->visit(*renderer);
}

void Director::drawRects(const std::vector<PixelRect>& rects) {
    Renderer* renderer = view_->getRenderer();
    SDL_Renderer* sdl = renderer->sdl();
    for (const PixelRect& box : rects) {
        // The box is cleared as a full frame clears the whole, then everything that reaches
        // into it is drawn again, clipped to it.
        SDL_Rect r{box.x, box.y, box.w, box.h};
        SDL_RenderSetClipRect(sdl, &r);
        // With blending off the fill replaces the old pixels whatever blend mode was last set. A
        // fill is used because SDL_RenderClear ignores the clip and would wipe the whole target.
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderFillRect(sdl, &r);
        renderer->setDamageClip(&box);
        renderer->setBaseTransform(view_->designToPixelTransform());
        if (runningScene_) runningScene_->visit(*renderer);
        // Reset after each box, since the pointer refers to an element of rects and must not limit
        // later visits.
        renderer->setDamageClip(nullptr);
    }
    SDL_RenderSetClipRect(sdl, nullptr);
}

bool Director::saveScreenshot(const std::string& path) {
    if (!view_ || !view_->getBackend()) return false;
    // Drawn afresh: a window's back buffer is undefined after it was presented.
    drawScene();
    bool ok = view_->saveScreenshot(path);
    // Presented only after the pixels were read, and also when saving failed. The drawn-frame
    // counters are not touched.
    view_->getBackend()->present();
    return ok;
}

}  // namespace eng
