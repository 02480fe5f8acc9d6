#pragma once
// Opens TrueType fonts by name and size and keeps them open. A font name is looked up in the
// "fonts" object of the settings file ("GillSans-Bold" → a font file); names that are not
// there, and files that do not open, fall back to the default CJK font, so Chinese text
// always renders when that font is installed.

#include <map>
#include <string>
#include <utility>

#include "settings/SettingsDefaults.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

class FontCache {
public:
    // Installed by Debian's fonts-wqy-microhei.
    static constexpr const char* kDefaultFontFile = settings::kDefaultFontFile;

    static FontCache* getInstance();
    // Closes every font; pointers handed out before become invalid.
    static void destroyInstance();

    // The font for a name at a pixel size, or null when neither the mapped file nor the
    // default opens (logged once per file). Owned by the cache; valid until destroyInstance().
    TTF_Font* getFont(const std::string& name, int size);

    // The file a font name maps to (the default file for unknown names).
    std::string fontFileFor(const std::string& name);
    // Maps (or remaps) a font name to a file; fonts already opened for it stay cached.
    void setFontFile(const std::string& name, const std::string& file);

private:
    FontCache() = default;
    ~FontCache();
    void loadMappings();
    TTF_Font* open(const std::string& file, int size);

    bool mappingsLoaded_ = false;
    std::map<std::string, std::string> files_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::string, bool> failedFiles_;
};

}  // namespace eng
