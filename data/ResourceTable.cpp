#include "data/ResourceTable.h"

#include <cstdlib>
#include <vector>

#include "engine/FileUtils.h"

bool LoadResourceTable(const std::string& path, xnCSVReader& reader) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path);
    std::vector<unsigned char> bytes;
    // A missing table is a normal state (an empty bank), not worth a notice.
    const bool read = files->getFileDataQuietly(fullPath, bytes);
    if (!read || bytes.empty()) return false;
    return reader.Create(reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()),
                         fullPath) != 0;
}

uint32_t CellToUnsigned(const std::string& cell) {
    return static_cast<uint32_t>(std::strtoul(cell.c_str(), nullptr, 10));
}
