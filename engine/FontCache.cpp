/*
 * Turns a font name and a pixel size into an open SDL_ttf font that the cache owns. getFont maps
 * the name to a file through files_, which is filled from the settings on the first lookup, and
 * open then returns the cached font for that file and size or opens it. Files that fail are
 * remembered, and getFont falls back to the default file.
 */
#include "engine/FontCache.h"

#include <SDL_ttf.h>
#include <json/json.h>

#include <memory>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ResourceSettings.h"
#include "settings/SettingsDefaults.h"

namespace eng {

namespace {
FontCache*& instanceSlot() {
    static FontCache* instance = nullptr;
    return instance;
}
}  // namespace

FontCache* FontCache::getInstance() {
    FontCache*& instance = instanceSlot();
    if (!instance) instance = new FontCache();
    return instance;
}

void FontCache::destroyInstance() {
    delete instanceSlot();
    instanceSlot() = nullptr;
}

FontCache::~FontCache() {
    for (auto& entry : fonts_) {
        if (entry.second) TTF_CloseFont(entry.second);
    }
    // TTF_Quit comes after the loop because fonts must be closed while SDL_ttf is still running.
    if (TTF_WasInit()) TTF_Quit();
}

void FontCache::loadMappings() {
    if (mappingsLoaded_) return;
    // Set before the read, so unreadable settings are reported once and not read again on each
    // lookup.
    mappingsLoaded_ = true;
    const settings::SettingsFile file = ReadResourceSettings();
    const Json::Value& fonts = file.section("fonts");
    if (fonts.isNull()) {
        LogWarning("FontCache: no readable \"fonts\" in the settings; using the default font");
        return;
    }
    std::map<std::string, std::string> mapped;
    for (const std::string& name : fonts.getMemberNames()) {
        if (fonts[name].isString()) mapped[name] = fonts[name].asString();
    }
    // Names set in code before the first lookup win over the file.
    for (auto& entry : mapped) files_.insert(entry);
}

std::string FontCache::fontFileFor(const std::string& name) {
    loadMappings();
    auto found = files_.find(name);
    return found != files_.end() ? found->second : std::string(kDefaultFontFile);
}

void FontCache::setFontFile(const std::string& name, const std::string& file) {
    files_[name] = file;
}

TTF_Font* FontCache::open(const std::string& file, int size) {
    auto key = std::make_pair(file, size);
    auto cached = fonts_.find(key);
    if (cached != fonts_.end()) return cached->second;
    // Failure is kept per file, not per size: after a failure at size 20, size 30 is not tried
    // either. Sizes opened earlier are still served by the lookup above.
    if (failedFiles_.count(file)) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        LogWarning("FontCache: TrueType init failed (%s)", TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    if (!font) {
        LogWarning("FontCache: cannot open font %s (%s)", file.c_str(), TTF_GetError());
        failedFiles_[file] = true;
        return nullptr;
    }
    fonts_[key] = font;
    return font;
}

TTF_Font* FontCache::getFont(const std::string& name, int size) {
    if (size < 1) size = 1;
    TTF_Font* font = open(fontFileFor(name), size);
    // If the mapped file was the default itself and could not be opened, this second call stops at
    // failedFiles_ and logs nothing more.
    return font ? font : open(kDefaultFontFile, size);
}

}  // namespace eng
