#pragma once
// A throw-away directory for the data tests: FileUtils' resource root (with a Data/ folder
// for tables) and its writable path both point into it. Removed, and FileUtils reset, on
// destruction.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FileUtils.h"

class DataTestDir {
public:
    DataTestDir() {
        char pattern[] = "/tmp/tesvo_data_XXXXXX";
        root_ = ::mkdtemp(pattern);
        std::filesystem::create_directories(root_ + "/Data");
        eng::FileUtils::destroyInstance();
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->setResourceRoot(root_);
        files->setResourceDirectory("Data");
        files->setWritablePath(root_ + "/home");
    }
    ~DataTestDir() {
        eng::FileUtils::destroyInstance();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    DataTestDir(const DataTestDir&) = delete;
    DataTestDir& operator=(const DataTestDir&) = delete;

    // Writes a resource table (or any file) under Data/ and returns its full path.
    std::string WriteResource(const std::string& name, const std::string& bytes) const {
        return Write(root_ + "/Data/" + name, bytes);
    }
    // Path of a file in the writable directory.
    std::string Writable(const std::string& name) const { return root_ + "/home/" + name; }

    static std::string Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string root_;
};
