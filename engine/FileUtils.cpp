/*
 * Finds resource files, settles and creates the directory for the player's files, and reads whole
 * files into memory. Both public read calls end in readFile and differ only in whether a failure
 * may be logged. readFile resolves its path through fullPathForFilename, which builds two
 * candidates from the resource root and the resource directory. The root is searched for on first
 * need and then kept, and the writable directory is settled the same way on first request.
 */
#include "engine/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/Log.h"

namespace eng {

namespace {

// Hands out the pointer itself by reference, so getInstance can fill the slot and destroyInstance
// can empty it for a fresh start.
FileUtils*& instanceSlot() {
    static FileUtils* instance = nullptr;
    return instance;
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The empty check comes first because an empty directory would otherwise test "/Data" at the top
// of the file system.
bool holdsData(const std::string& directory) {
    return !directory.empty() && isDirectory(directory + "/Data");
}

std::string executableDirectory() {
    char buffer[4096];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) return std::string();
    // readlink writes no terminating zero, so the string is built from the returned length.
    std::string path(buffer, static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    // Cuts at the last slash, so "/opt/game/bin/app" gives "/opt/game/bin".
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string currentDirectory() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string(".");
}

// mkdir -p: every missing parent is created; an existing directory is success.
bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    // The search starts at index 1 to step over the leading slash of an absolute path. "/a/b"
    // makes "/a" first, then find returns npos and substr yields the whole "/a/b", after which the
    // loop ends.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) break;
    }
    // mkdir also reports EEXIST when a plain file holds the name, so success is decided by what is
    // at the path now.
    return isDirectory(path);
}

std::string withTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    FileUtils*& instance = instanceSlot();
    if (!instance) instance = new FileUtils();
    return instance;
}

void FileUtils::destroyInstance() {
    delete instanceSlot();
    instanceSlot() = nullptr;
}

void FileUtils::setResourceRoot(const std::string& root) {
    // Setting an empty root makes the next getResourceRoot run the search again.
    resourceRoot_ = root;
}

const std::string& FileUtils::getResourceRoot() {
    if (!resourceRoot_.empty()) return resourceRoot_;
    const char* fromEnvironment = std::getenv("TESVO_ROOT");
    std::string candidates[] = {
        fromEnvironment ? std::string(fromEnvironment) : std::string(),
#ifdef TESVO_SOURCE_DIR
        std::string(TESVO_SOURCE_DIR),
#endif
        executableDirectory(),
    };
    for (const auto& candidate : candidates) {
        if (holdsData(candidate)) {
            resourceRoot_ = candidate;
            return resourceRoot_;
        }
    }
    // With no match the current directory is stored without a test for "Data". The search is then
    // not repeated, even if a matching directory appears later.
    resourceRoot_ = currentDirectory();
    return resourceRoot_;
}

void FileUtils::setResourceDirectory(const std::string& directory) {
    resourceDirectory_ = directory;
}

std::string FileUtils::joinPath(const std::string& directory, const std::string& name) const {
    if (directory.empty()) return name;
    return withTrailingSlash(directory) + name;
}

std::string FileUtils::resourceDirectoryPath() {
    if (isAbsolute(resourceDirectory_)) return resourceDirectory_;
    // Root "/opt/game" with directory "Data" gives "/opt/game/Data". An empty directory gives
    // "/opt/game/", and then both candidates in fullPathForFilename name the same file.
    return joinPath(getResourceRoot(), resourceDirectory_);
}

std::string FileUtils::fullPathForFilename(const std::string& name) {
    if (name.empty() || isAbsolute(name)) return name;
    std::string inDirectory = joinPath(resourceDirectoryPath(), name);
    std::string inRoot = joinPath(getResourceRoot(), name);
    // With root "/opt/game" and directory "Data", the name "Data/click3.mp3" is tried as
    // "/opt/game/Data/click3.mp3" before "/opt/game/Data/Data/click3.mp3".
    bool hasDirectoryPart = name.find('/') != std::string::npos;
    const std::string& first = hasDirectoryPart ? inRoot : inDirectory;
    const std::string& second = hasDirectoryPart ? inDirectory : inRoot;
    if (isRegularFile(first)) return first;
    if (isRegularFile(second)) return second;
    return first;
}

void FileUtils::setWritablePath(const std::string& path) {
    writablePath_ = withTrailingSlash(path);
    // The slash is cut off again so that makeDirectories does not visit the last directory twice.
    // The path stays set when creation fails, so getWritablePath keeps returning it without
    // another attempt.
    if (!makeDirectories(writablePath_.substr(0, writablePath_.size() - 1))) {
        LogWarning("FileUtils: cannot create the writable directory %s", writablePath_.c_str());
    }
}

std::string FileUtils::getWritablePath() {
    if (writablePath_.empty()) {
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // A variable that is set but empty counts as unset.
        if (dataHome && *dataHome) {
            setWritablePath(std::string(dataHome) + "/tesvorika");
        } else if (home && *home) {
            setWritablePath(std::string(home) + "/.local/share/tesvorika");
        } else {
            setWritablePath("/tmp/tesvorika");
        }
    }
    return writablePath_;
}

bool FileUtils::getFileData(const std::string& path, const char* mode,
                            std::vector<unsigned char>& bytes) {
    return readFile(path, mode, bytes, popupNotify_);
}

bool FileUtils::getFileDataQuietly(const std::string& path, std::vector<unsigned char>& bytes) {
    return readFile(path, "rb", bytes, false);
}

bool FileUtils::readFile(const std::string& path, const char* mode,
                         std::vector<unsigned char>& bytes, bool notice) {
    bytes.clear();
    std::string fullPath = fullPathForFilename(path);
    // Text and binary modes read the same bytes here; only read modes are accepted.
    bool readMode = mode && mode[0] == 'r';
    // The regular-file test keeps directories away from fopen, which can open one for reading on
    // Linux. When the pointer is null, unique_ptr does not call fclose.
    std::unique_ptr<FILE, int (*)(FILE*)> file(
        readMode && isRegularFile(fullPath) ? std::fopen(fullPath.c_str(), "rb") : nullptr,
        &std::fclose);
    bool ok = file != nullptr;
    if (ok) {
        unsigned char chunk[65536];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof(chunk), file.get())) > 0) {
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        // fread returns 0 both at the end of the file and on an error, and ferror tells the two
        // apart. An empty file is a success with no bytes, while a read that breaks off halfway is
        // discarded below.
        ok = !std::ferror(file.get());
    }
    if (!ok) {
        bytes.clear();
        if (notice) LogWarning("Get data from file(%s) failed!", fullPath.c_str());
    }
    return ok;
}

bool FileUtils::isFileExist(const std::string& path) {
    return isRegularFile(fullPathForFilename(path));
}

}  // namespace eng
