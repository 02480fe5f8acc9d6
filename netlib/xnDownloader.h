// The file downloader: fetches a list of files one after another over HTTP with libcurl's
// multi interface, writing each to a temporary file beside its destination and renaming it
// over the destination only once the transfer succeeded, so a failed download never harms
// the copy already there. It never blocks: the caller drives it by calling Update regularly
// (every frame, say). One thread only.
#pragma once

#include <curl/curl.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>

#pragma GCC visibility push(default)

// One download of the list. Owned by the downloader's queue; valid until it leaves it.
struct xnDownloadData {
    std::string url;       // base URL + file name
    std::string path;      // local folder + file name: where the file ends up
    std::string fileName;  // as given to Add
    std::string tempPath;  // beside path, while the download runs; renamed to path at the end
    FILE* file = nullptr;  // tempPath, open while the download runs
    CURL* easy = nullptr;  // the transfer, while it runs
    std::string user;
    std::string password;
};

// What ended a list early.
struct xnDownloadError {
    enum Kind {
        kNone = 0,
        kMissingFolder,  // the local folder does not exist
        kCannotWrite,    // the local file cannot be created, written or put in place
        kHttpStatus,     // the server answered with a status of 300 or more (status below)
        kTransport,      // no connection, time-out, stall, too many redirects... (curlCode)
    };
    Kind kind = kNone;
    long status = 0;       // the HTTP status, for kHttpStatus
    int curlCode = 0;      // libcurl's CURLcode, for kTransport
    std::string fileName;  // the download that failed, as given to Add
    std::string text;      // one line for people: what failed and why
};

class xnDownloader {
public:
    using Callback = std::function<void()>;
    using ErrorCallback = std::function<void(const xnDownloadError&)>;

    // Bytes of the current file received so far and its size as the server announced it;
    // shared by all downloaders, reset to 0 when a download starts.
    static double m_CurD;
    static double m_TotalD;

    // At most this many redirects are followed per file; one more fails the transfer.
    static const long kMaxRedirects = 5;

    // A transfer that takes longer than this in total fails (0: no limit).
    static const long kDefaultTotalTimeoutSeconds = 60;
    // A transfer that receives no byte for this long fails (0: no limit): a stalled server
    // is noticed long before the total time-out, and a slow but moving download can be
    // given a longer total.
    static const long kDefaultStallTimeoutSeconds = 15;

    xnDownloader() = default;
    ~xnDownloader();
    xnDownloader(const xnDownloader&) = delete;
    xnDownloader& operator=(const xnDownloader&) = delete;

    // Queues baseUrl + fileName, to be written to localFolder + fileName. Both are plain
    // concatenations, nothing is put between them: pass a folder with its trailing "/"
    // ("/tmp/into/"), or a name prefix ("/tmp/into/pre_"); an empty folder means the working
    // directory. A file name that would lead out of the folder (absolute, or with a ".."
    // component) is refused: false, nothing queued. user and password are sent (HTTP basic
    // authentication) only when either is not empty.
    [[nodiscard]] bool Add(const char* baseUrl, const char* fileName, const char* localFolder,
                           const char* user, const char* password);

    // Keeps both callbacks (also when already started); false when already started,
    // otherwise begins the first download and returns true. Callbacks run only inside
    // Update. The list-finished callback runs once the last queued file is complete, at the
    // first Update for an empty list. The error callback runs once when the list ends early:
    // the local file cannot be created or put in place, a transfer fails (no connection, the
    // total or the stall time-out, more than kMaxRedirects redirects) or the server answers
    // with a status of 300 or more. The rest of the list is then dropped; files already
    // complete stay, the failed file's temporary copy is removed and whatever was at its
    // destination before is left as it was. LastError() tells what failed; the second form
    // also hands it to the callback.
    [[nodiscard]] bool Start(Callback listFinished, Callback error);
    [[nodiscard]] bool Start(Callback listFinished, ErrorCallback error);

    // Does the pending network work and runs the callbacks that are due; false when not
    // started.
    [[nodiscard]] bool Update();

    // The current download (the front of the queue), or null.
    xnDownloadData* GetCurData();

    // What ended the last list early; kind kNone when nothing did.
    const xnDownloadError& LastError() const { return lastError_; }

    // Closes every file, cleans up every transfer (taking it out of the multi handle first
    // when removeHandles is set) and empties the queue.
    void ClearList(bool removeHandles);

    // Back to idle: drops the multi handle and the list. Start may be called again.
    void Stop();

    // The time-outs of the transfers started from now on, in seconds (0: none). Defaults:
    // kDefaultTotalTimeoutSeconds and kDefaultStallTimeoutSeconds.
    void SetTotalTimeout(long seconds) { totalTimeoutSeconds_ = seconds; }
    void SetStallTimeout(long seconds) { stallTimeoutSeconds_ = seconds; }

    // Debugging only: libcurl's verbose trace of the requests it sends (including the user
    // name and password) on stderr. Off unless asked for.
    void SetVerbose(bool on) { verbose_ = on; }

private:
    enum class Due { kNothing, kFinished, kError };

    bool Begin();
    // Starts the front download; false (and lastError_ set) when its file cannot be created.
    bool StartFront();
    // Closes the front's temporary file and puts it in place; false (and the error callback
    // due) when it cannot be written or renamed.
    bool FinishFront();
    // Drops the list (and the front's temporary file) after a failure and makes the error
    // callback due.
    void Fail(xnDownloadError error);
    // Runs the callback that is due; the callbacks may stop or restart this downloader.
    void RunDue();

    CURLM* multi_ = nullptr;
    std::deque<xnDownloadData*> queue_;
    Callback listFinished_;
    ErrorCallback error_;
    xnDownloadError lastError_;
    Due due_ = Due::kNothing;
    bool verbose_ = false;
    long totalTimeoutSeconds_ = kDefaultTotalTimeoutSeconds;
    long stallTimeoutSeconds_ = kDefaultStallTimeoutSeconds;
};

#pragma GCC visibility pop
