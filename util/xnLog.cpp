/*
 * Opens, appends to and closes the log on each call, so no file stays open between calls.
 */
#include "util/xnLog.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "util/xnString.h"

void xnPrintLog(const char* text, int /*flag*/) {
    if (!text || !text[0]) return;
    char path[64];
    xnSprintf(path, sizeof path, "log_%d.log", static_cast<int>(getpid()));
    FILE* file = std::fopen(path, "a");
    if (!file) return;
    const time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    char line[260];
    xnStrcpy(line, sizeof line, text);
    // struct tm counts years from 1900 and months from 0, so 100 and 0 print as 2000-01.
    std::fprintf(file, "[%.4d-%.2d-%.2d %.2d:%.2d:%.2d]  %s\n", local.tm_year + 1900,
                 local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, line);
    std::fclose(file);
}
