/*
 * Writes a buffer to a side file and renames it over the target, or writes the target directly
 * when the side file cannot be opened.
 */
#include "data/WholeFileWrite.h"

#include <cstdio>

namespace {

bool WriteAndClose(std::FILE* file, const void* bytes, size_t size) {
    bool written = size == 0 || std::fwrite(bytes, 1, size, file) == size;
    // The call stands before `written`, so flush and close still run after a short write.
    written = std::fflush(file) == 0 && written;
    return std::fclose(file) == 0 && written;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const void* bytes, size_t size) {
    const std::string side = path + ".new";
    std::FILE* file = std::fopen(side.c_str(), "wb");
    if (file == nullptr) {
        // A directory closed to new files may still let its existing files be rewritten.
        std::FILE* inPlace = std::fopen(path.c_str(), "wb");
        return inPlace != nullptr && WriteAndClose(inPlace, bytes, size);
    }
    if (WriteAndClose(file, bytes, size) && std::rename(side.c_str(), path.c_str()) == 0) {
        return true;
    }
    // Reached when writing or renaming failed.
    std::remove(side.c_str());
    return false;
}
