#include "netlib/xnDownloader.h"

#include <cstring>

double xnDownloader::m_CurD = 0;
double xnDownloader::m_TotalD = 0;

namespace {

int Progress(void*, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    xnDownloader::m_CurD = double(now);
    xnDownloader::m_TotalD = double(total);
    return 0;
}

// A name stays inside the folder when it is relative and has no ".." component.
bool StaysInside(const char* name) {
    if (name[0] == '/' || name[0] == '\\') return false;
    const char* part = name;
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\\' || *p == '\0') {
            if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
            if (*p == '\0') return true;
            part = p + 1;
        }
    }
}

}  // namespace

xnDownloader::~xnDownloader() {
    Stop();
}

bool xnDownloader::Add(const char* baseUrl, const char* fileName, const char* localFolder,
                       const char* user, const char* password) {
    if (!baseUrl || !fileName || !localFolder || !StaysInside(fileName)) return false;
    auto* d = new xnDownloadData;
    d->url = std::string(baseUrl) + fileName;
    d->path = std::string(localFolder) + fileName;
    d->fileName = fileName;
    d->user = user ? user : "";
    d->password = password ? password : "";
    queue_.push_back(d);
    return true;
}

bool xnDownloader::Start(Callback listFinished, Callback error) {
    listFinished_ = std::move(listFinished);
    error_ = std::move(error);
    if (multi_) return false;
    multi_ = curl_multi_init();
    if (!multi_) return false;
    StartFront();
    return true;
}

void xnDownloader::StartFront() {
    if (queue_.empty()) return;
    xnDownloadData* d = queue_.front();
    d->file = std::fopen(d->path.c_str(), "w");
    if (!d->file) return;
    m_CurD = 0;
    m_TotalD = 0;
    d->easy = curl_easy_init();
    if (!d->easy) return;
    std::string userPwd = d->user + ":" + d->password;
    curl_easy_setopt(d->easy, CURLOPT_URL, d->url.c_str());
    curl_easy_setopt(d->easy, CURLOPT_USERPWD, userPwd.c_str());
    curl_easy_setopt(d->easy, CURLOPT_WRITEDATA, d->file);
    curl_easy_setopt(d->easy, CURLOPT_VERBOSE, verbose_ ? 1L : 0L);
    curl_easy_setopt(d->easy, CURLOPT_TIMEOUT, 60L);
    // An error page is not the file asked for: a status of 400 or more fails the transfer.
    curl_easy_setopt(d->easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(d->easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(d->easy, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_multi_add_handle(multi_, d->easy);
}

void xnDownloader::FinishFront() {
    xnDownloadData* d = queue_.front();
    queue_.pop_front();
    std::fclose(d->file);
    curl_multi_remove_handle(multi_, d->easy);
    curl_easy_cleanup(d->easy);
    delete d;
}

bool xnDownloader::Update() {
    if (!multi_) return false;
    int running = 0;
    while (curl_multi_perform(multi_, &running) == CURLM_CALL_MULTI_PERFORM) {
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        long status = 0;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        // Failing on errors lets some statuses through (those of authentication), so the
        // status is checked here as well.
        if (msg->data.result != CURLE_OK || status >= 400) {
            ClearList(true);
            // The callback may stop or restart this downloader: touch nothing after it.
            if (error_) error_();
            return true;
        }
        if (queue_.empty() || msg->easy_handle != queue_.front()->easy) continue;
        FinishFront();
        StartFront();
        if (queue_.empty()) {
            if (listFinished_) listFinished_();
            return true;
        }
    }
    return true;
}

xnDownloadData* xnDownloader::GetCurData() {
    return queue_.empty() ? nullptr : queue_.front();
}

void xnDownloader::ClearList(bool removeHandles) {
    for (xnDownloadData* d : queue_) {
        if (d->file) std::fclose(d->file);
        if (d->easy) {
            if (removeHandles && multi_) curl_multi_remove_handle(multi_, d->easy);
            curl_easy_cleanup(d->easy);
        }
        delete d;
    }
    queue_.clear();
}

void xnDownloader::Stop() {
    if (multi_) curl_multi_cleanup(multi_);
    multi_ = nullptr;
    ClearList(false);
}
