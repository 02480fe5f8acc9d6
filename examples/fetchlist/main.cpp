// fetchlist: downloads files one after another with the downloader and shows a progress bar
// for each.
//   fetchlist [--verbose] BASEURL DIR FILE...
// Each FILE is fetched from BASEURL + FILE into DIR/FILE. Exit status: 0 when every file
// arrived, 1 when a transfer failed or a file could not be written, 2 for a bad command line
// or a refused file name.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "ProgressBar.h"
#include "netlib/xnDownloader.h"

int main(int argc, char** argv) {
    int arg = 1;
    bool verbose = argc > 1 && std::strcmp(argv[1], "--verbose") == 0;
    if (verbose) ++arg;
    if (argc - arg < 3) {
        std::fprintf(stderr, "usage: fetchlist [--verbose] BASEURL DIR FILE...\n");
        return 2;
    }
    const char* base = argv[arg];
    std::string dir = argv[arg + 1];
    // The downloader joins folder and name as they stand: a folder carries its "/".
    if (!dir.empty() && dir.back() != '/') dir += '/';

    xnDownloader downloader;
    downloader.SetVerbose(verbose);
    for (int i = arg + 2; i < argc; ++i) {
        if (!downloader.Add(base, argv[i], dir.c_str(), "", "")) {
            std::fprintf(stderr, "fetchlist: refused file name %s (it leads out of %s)\n", argv[i],
                         dir.c_str());
            return 2;
        }
    }

    enum { Running, Done, Failed } state = Running;
    ProgressBar bar(stdout);
    std::string current, currentPath;
    // A file leaves the list only when complete; its size on disk is then the whole file
    // (the shared counters already belong to the next one).
    auto finishLine = [&] {
        struct stat st;
        if (!current.empty() && stat(currentPath.c_str(), &st) == 0)
            bar.Show(current, double(st.st_size), double(st.st_size));
        bar.Finish();
    };
    xnDownloadError failure;
    if (!downloader.Start([&] { state = Done; },
                          [&](const xnDownloadError& e) {
                              state = Failed;
                              failure = e;
                          })) {
        std::fprintf(stderr, "fetchlist: cannot start the downloader\n");
        return 1;
    }
    while (state == Running && downloader.Update()) {
        xnDownloadData* d = downloader.GetCurData();
        if (d && d->fileName != current) {
            finishLine();
            current = d->fileName;
            currentPath = d->path;
        }
        if (d && state == Running) bar.Show(current, xnDownloader::m_CurD, xnDownloader::m_TotalD);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (state == Failed) {
        bar.Finish();
        std::fprintf(stderr, "fetchlist: %s failed (%s); the rest of the list was dropped\n",
                     failure.fileName.c_str(), failure.text.c_str());
        return 1;
    }
    finishLine();
    return 0;
}
