#pragma once
// File access for the game: where resources are found, where the player's files are written,
// and whole-file reads. One process-wide instance, reached through getInstance().
//
// Paths:
// - the resource root is the directory that contains "Data/". It is taken from the
//   environment variable TESVO_ROOT, else the source tree the engine was built from, else the
//   executable's directory, else the current directory (the first that holds "Data/").
// - the resource directory ("Data" at launch) is relative to the root unless absolute.
// - the writable path always ends in '/'; it is created when set or first asked for.

#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    // The instance is created on first use and lives until destroyInstance().
    static FileUtils* getInstance();
    // Drops the instance; the next getInstance() starts again from the defaults. For tests.
    static void destroyInstance();

    // The directory that contains "Data/"; setting it overrides the search described above.
    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot();

    // Directory where bare resource names are looked up first ("Data" at launch).
    void setResourceDirectory(const std::string& directory);
    const std::string& getResourceDirectory() const { return resourceDirectory_; }

    // Resolves a resource name to a full path:
    // - an absolute path is returned unchanged;
    // - a name with a directory part ("Data/click3.mp3") is tried against the resource root,
    //   then the resource directory;
    // - a bare name ("data_new.csv") is tried against the resource directory, then the root.
    // The first candidate that exists wins; when none exists the first candidate is returned
    // (so a later read fails with a path that says where the file was expected).
    std::string fullPathForFilename(const std::string& name);

    // Directory for the player's files. The value set gets a trailing '/' and is created
    // (with its parents) when missing. Default: $XDG_DATA_HOME/tesvorika/, else
    // $HOME/.local/share/tesvorika/, else /tmp/tesvorika/.
    void setWritablePath(const std::string& path);
    std::string getWritablePath();

    // Reads a whole file. `path` may be a resource name (resolved as above) or a full path.
    // `mode` is "rb" or "r" (the same on this platform). On success `bytes` holds the file's
    // contents and true is returned; on failure `bytes` is emptied, false is returned and,
    // when the notice is on, a line naming the file goes to the log.
    bool getFileData(const std::string& path, const char* mode, std::vector<unsigned char>& bytes);
    // The same read, but a failure logs nothing whatever the notice switch says: for files
    // whose absence is a normal state (a first start, an empty table).
    bool getFileDataQuietly(const std::string& path, std::vector<unsigned char>& bytes);

    // True when the name (resolved as above) or full path names an existing regular file.
    bool isFileExist(const std::string& path);

    // The missing-file notice: when on (the default), a failed read logs a notice.
    void setPopupNotify(bool notify) { popupNotify_ = notify; }
    bool isPopupNotify() const { return popupNotify_; }

private:
    FileUtils() = default;
    std::string joinPath(const std::string& directory, const std::string& name) const;
    std::string resourceDirectoryPath();
    bool readFile(const std::string& path, const char* mode, std::vector<unsigned char>& bytes,
                  bool notice);

    std::string resourceRoot_;
    std::string resourceDirectory_;
    std::string writablePath_;
    bool popupNotify_ = true;
};

}  // namespace eng
