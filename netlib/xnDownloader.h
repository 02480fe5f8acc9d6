// The file downloader: fetches a list of files one after another over HTTP with libcurl's
// multi interface, writing each to a local file. It never blocks: the caller drives it by
// calling Update regularly (every frame, say). One thread only.
#pragma once

#include <curl/curl.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>

// One download of the list. Owned by the downloader's queue; valid until it leaves it.
struct xnDownloadData {
    std::string url;       // base URL + file name
    std::string path;      // local folder + file name
    std::string fileName;  // as given to Add
    FILE* file = nullptr;  // open while the download runs
    CURL* easy = nullptr;  // the transfer, while it runs
    std::string user;
    std::string password;
};

class xnDownloader {
public:
    using Callback = std::function<void()>;

    // Bytes of the current file received so far and its size as the server announced it;
    // shared by all downloaders, reset to 0 when a download starts.
    static double m_CurD;
    static double m_TotalD;

    xnDownloader() = default;
    ~xnDownloader();
    xnDownloader(const xnDownloader&) = delete;
    xnDownloader& operator=(const xnDownloader&) = delete;

    // Queues baseUrl + fileName, to be written to localFolder + fileName (plain
    // concatenation). A file name that would lead out of the folder (absolute, or with a
    // ".." component) is refused: false, nothing queued.
    bool Add(const char* baseUrl, const char* fileName, const char* localFolder, const char* user,
             const char* password);

    // Keeps both callbacks (also when already started); false when already started,
    // otherwise begins the first download and returns true. The list-finished callback runs
    // once the last queued file is complete; the error callback when a transfer fails
    // (no connection, time-out after 60 s, or an HTTP status of 400 or more), after which
    // the rest of the list is dropped. A local file that cannot be opened halts the list
    // with no callback; GetCurData() then shows a download without an open file.
    bool Start(Callback listFinished, Callback error);

    // Does the pending network work; false when not started.
    bool Update();

    // The current download (the front of the queue), or null.
    xnDownloadData* GetCurData();

    // Closes every file, cleans up every transfer (taking it out of the multi handle first
    // when removeHandles is set) and empties the queue.
    void ClearList(bool removeHandles);

    // Back to idle: drops the multi handle and the list. Start may be called again.
    void Stop();

    // Debugging only: libcurl's verbose trace of the requests it sends (including the user
    // name and password) on stderr. Off unless asked for.
    void SetVerbose(bool on) { verbose_ = on; }

private:
    void StartFront();
    void FinishFront();

    CURLM* multi_ = nullptr;
    std::deque<xnDownloadData*> queue_;
    Callback listFinished_;
    Callback error_;
    bool verbose_ = false;
};
