// A fresh directory under /tmp, removed with everything in it at the end of the scope.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

struct TempDir {
    TempDir() {
        char tmpl[] = "/tmp/tesvo-download-XXXXXX";
        if (mkdtemp(tmpl)) path = std::string(tmpl) + "/";
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;  // ends in "/"; empty when it could not be made
};
