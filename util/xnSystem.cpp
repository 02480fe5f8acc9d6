/*
 * Thin helpers over stdio and POSIX for files, folders, the process and memory. The wide path
 * functions convert between wide and multibyte text around the narrow system calls. Both memory
 * functions run the "free" command anew through ReadFree() and derive their result from the
 * figures it parses.
 */
#include "util/xnSystem.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "util/xnWideText.h"

long xnFileLength(FILE* file) {
    if (!file) return 0;
    // The position is saved because the length is found by seeking to the end. On a stream that
    // cannot seek, ftell gives -1 and the result is 0.
    const long position = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fseek(file, position < 0 ? 0 : position, SEEK_SET);
    return length < 0 ? 0 : length;
}

int xnGetCurrentDirectory(char* buf, int size) {
    if (!buf || size < 1) return 0;
    if (!getcwd(buf, size)) {
        // getcwd leaves the buffer undefined when it fails, for instance when the path does not
        // fit in size bytes.
        buf[0] = '\0';
        return 0;
    }
    buf[size - 1] = '\0';
    return static_cast<int>(std::strlen(buf));
}

int xnGetCurrentDirectory(wchar_t* buf, int size) {
    if (!buf || size < 1) return 0;
    char narrow[PATH_MAX];
    buf[0] = L'\0';
    if (!getcwd(narrow, sizeof narrow)) return 0;
    // The limit counts wide characters, and a path that fills it is left without a terminator,
    // which is why one is written below. A long path is therefore cut here, while the narrow
    // version returns 0 for it.
    const size_t converted = std::mbstowcs(buf, narrow, size);
    if (converted == static_cast<size_t>(-1)) buf[0] = L'\0';
    buf[size - 1] = L'\0';
    return static_cast<int>(std::wcslen(buf));
}

bool xnSetCurrentDirectory(const char* path) {
    return path && chdir(path) == 0;
}

bool xnSetCurrentDirectory(const wchar_t* path) {
    return path && xnSetCurrentDirectory(xnWideCharToMultiByte(path, 0).c_str());
}

bool xnCreateDirectory(const char* path) {
    // The process umask reduces the mode. Missing parent folders are not made, and an existing
    // path gives false.
    return path && mkdir(path, 0777) == 0;
}

bool xnCreateDirectory(const wchar_t* path) {
    return path && xnCreateDirectory(xnWideCharToMultiByte(path, 0).c_str());
}

int xnGetCurrentProcessID() {
    return static_cast<int>(getpid());
}

int xnCloseSocket(int fd) {
    return close(fd);
}

int xnStricmp(const char* a, const char* b) {
    // Both texts must be non-null.
    return strcasecmp(a, b);
}

namespace {

// The amounts are meaningful only while known is true.
struct MemoryFigures {
    unsigned long long used = 0;
    unsigned long long free = 0;
    bool known = false;
};

// Older "free" prints, on its third line, "-/+ buffers/cache:" (18 characters) and then the
// used and free amounts. Newer ones drop that line; the same figures are then total minus
// available and available, from the "Mem:" line.
MemoryFigures ReadFree() {
    MemoryFigures figures;
    FILE* output = popen("free", "r");
    if (!output) return figures;
    char line[260];
    int lineNumber = 0;
    while (std::fgets(line, sizeof line, output)) {
        // Counting from 0, this is the third line. It comes after "Mem:" and replaces the figures
        // taken from there; the length test keeps line + 18 inside the text.
        if (lineNumber == 2 && std::strncmp(line, "-/+", 3) == 0 && std::strlen(line) > 18) {
            figures.known = std::sscanf(line + 18, "%llu %llu", &figures.used, &figures.free) == 2;
        } else if (std::strncmp(line, "Mem:", 4) == 0 && !figures.known) {
            unsigned long long total, used, freeNow, shared, cache, available;
            // All six columns are required. With total 8000 and available 6000, used becomes 2000
            // and free 6000, which xnGetFreeMemoryPercent() turns into 75. An available amount
            // above total is refused because the unsigned subtraction would wrap.
            if (std::sscanf(line + 4, "%llu %llu %llu %llu %llu %llu", &total, &used, &freeNow,
                            &shared, &cache, &available) == 6 &&
                available <= total) {
                figures.used = total - available;
                figures.free = available;
                figures.known = true;
            }
        }
        ++lineNumber;
    }
    pclose(output);
    return figures;
}

}  // namespace

int xnGetFreeMemoryInKB() {
    const MemoryFigures figures = ReadFree();
    return figures.known ? static_cast<int>(figures.free) : 0;
}

int xnGetFreeMemoryPercent() {
    const MemoryFigures figures = ReadFree();
    // A sum of zero would make the division below meaningless.
    if (!figures.known || figures.used + figures.free == 0) return 0;
    return static_cast<int>(static_cast<double>(figures.free) * 100.0 /
                            static_cast<double>(figures.used + figures.free));
}
