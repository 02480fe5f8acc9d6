#pragma once
// Process-wide table of named sprite frames. The cache retains its frames; a pointer it
// returns stays valid until the frame is removed and no sprite uses it any more.

#include <map>
#include <string>

#include "engine/Types.h"

namespace eng {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Adds (or replaces) a frame under the name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Adds a frame cut from a texture (pixel rect, origin upper left) under the name.
    void addSpriteFrameFromTexture(Texture2D* texture, const Rect& rect, const std::string& name);
    // Loads a picture through the texture cache and adds all of it as one frame named after
    // the file. False when the picture cannot be loaded.
    bool addSpriteFrameFromFile(const std::string& fileName);
    // The frame of that name, or null when there is none.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    std::map<std::string, SpriteFrame*> frames_;
};

}  // namespace eng
