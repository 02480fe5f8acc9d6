/*
 * Keeps sprite frames by name, holding one reference for each entry. The functions that add from a
 * texture or a file build a frame and end in addSpriteFrame(), which replaces an existing entry of
 * the same name.
 */
#include "engine/SpriteFrameCache.h"

#include "engine/SpriteFrame.h"
#include "engine/TextureCache.h"

namespace eng {

namespace {
SpriteFrameCache* g_frames = nullptr;
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_frames) g_frames = new SpriteFrameCache();
    return g_frames;
}

void SpriteFrameCache::destroyInstance() {
    delete g_frames;
    g_frames = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Taken before the old entry is released, so adding the same frame again under its name cannot
    // destroy it.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_.emplace(name, frame);
    }
}

void SpriteFrameCache::addSpriteFrameFromTexture(Texture2D* texture, const Rect& rect,
                                                 const std::string& name) {
    // A null texture makes a null frame, which addSpriteFrame() ignores.
    addSpriteFrame(SpriteFrame::create(texture, rect), name);
}

bool SpriteFrameCache::addSpriteFrameFromFile(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    if (!texture) return false;
    addSpriteFrameFromTexture(texture, Rect(), fileName);
    return true;
}

// The caller gets no reference of its own and must retain the frame to keep it beyond its removal.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& entry : frames_) entry.second->release();
    frames_.clear();
}

}  // namespace eng
