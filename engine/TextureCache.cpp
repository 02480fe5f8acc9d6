/*
 * Keeps one retained texture per name for the whole process. addImage answers from the map when it
 * can and otherwise loads the file and stores it through addTexture; a failed load is not stored,
 * so the next request tries the file again. Reloading leaves the map as it is and drops the
 * renderer copies of every live texture, cached or not.
 */
#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace eng {

namespace {
TextureCache* g_cache = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!g_cache) g_cache = new TextureCache();
    return g_cache;
}

void TextureCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    if (Texture2D* cached = textureForKey(name)) return cached;
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    Texture2D* texture = Texture2D::createWithFile(path);
    if (!texture) {
        LogWarning("picture not found: %s", name.c_str());
        return nullptr;
    }
    addTexture(name, texture);
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (!texture) return;
    // Retaining before the old entry is released matters when the same texture is added again
    // under its key: the other order could drop its last reference.
    texture->retain();
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second->release();
        it->second = texture;
    } else {
        textures_.emplace(key, texture);
    }
}

void TextureCache::removeAllTextures() {
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
}

void TextureCache::reloadAllTextures() {
    Texture2D::releaseAllRendererTextures();
}

}  // namespace eng
