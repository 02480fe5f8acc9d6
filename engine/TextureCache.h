#pragma once
// Process-wide cache of pictures loaded from the resource directory, keyed by the name they
// were asked for. The cache retains its textures; pointers it returns stay valid until the
// texture is removed from the cache and released by every sprite using it.

#include <map>
#include <string>

namespace eng {

class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // Loads (once) the picture of that name, found through the file utilities. Null when the
    // file is missing or unreadable (a line goes to the log).
    Texture2D* addImage(const std::string& name);
    Texture2D* textureForKey(const std::string& name) const;
    // Adds a texture under a key of the caller's choice (retained).
    void addTexture(const std::string& key, Texture2D* texture);
    void removeAllTextures();
    // Forgets every renderer texture (the renderer was re-created); they are remade lazily.
    void reloadAllTextures();

private:
    TextureCache() = default;
    ~TextureCache();
    std::map<std::string, Texture2D*> textures_;
};

}  // namespace eng
