/*
 * Keeps one transfer at a time at the front of a queue and moves it along from Update. Add appends
 * entries, Start opens the first one's file and hands its transfer to the multi handle, and Update
 * lets libcurl work, then reads the result and either starts the next entry or fails the whole
 * list. Outcomes are not reported where they arise: they are stored in due_, and RunDue delivers
 * them as the last step of Update. The multi handle outlives a finished list, so another list
 * needs Stop, then Add, then Start, since Stop empties the queue.
 */
#include "netlib/xnDownloader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

double xnDownloader::m_CurD = 0;
double xnDownloader::m_TotalD = 0;

namespace {

// Returning 0 tells libcurl to go on with the transfer.
int Progress(void*, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    xnDownloader::m_CurD = double(now);
    xnDownloader::m_TotalD = double(total);
    return 0;
}

// A name stays inside the folder when it is relative and has no ".." component.
bool StaysInside(const char* name) {
    if (name[0] == '/' || name[0] == '\\') return false;
    const char* part = name;
    // Each component is checked when the separator or null after it is reached. In "a/../b" part
    // stands at the first dot when p reaches the second slash, so p - part is 2 and the name is
    // refused; "a..b" is one component of four characters and passes.
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\\' || *p == '\0') {
            if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
            if (*p == '\0') return true;
            part = p + 1;
        }
    }
}

std::string JoinPath(const std::string& folder, const char* name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The folder part of a path ("." when there is none).
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/x" the slash is at 0 and the substring would be empty, so the root is named outright.
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
    d->path = JoinPath(localFolder, fileName);
    d->fileName = fileName;
    d->user = user ? user : "";
    d->password = password ? password : "";
    queue_.push_back(d);
    return true;
}

bool xnDownloader::Start(Callback listFinished, Callback error) {
    ErrorCallback withError;
    // An empty callback leaves withError empty too, which RunDue tests before calling.
    if (error) withError = [call = std::move(error)](const xnDownloadError&) { call(); };
    return Start(std::move(listFinished), std::move(withError));
}

bool xnDownloader::Start(Callback listFinished, ErrorCallback error) {
    listFinished_ = std::move(listFinished);
    error_ = std::move(error);
    if (multi_) return false;
    multi_ = curl_multi_init();
    if (!multi_) return false;
    return Begin();
}

bool xnDownloader::Begin() {
    lastError_ = xnDownloadError();
    due_ = Due::kNothing;
    if (queue_.empty()) {
        due_ = Due::kFinished;
    } else {
        // The result can be ignored: a failure has already set due_ to kError, which the next
        // Update delivers.
        StartFront();
    }
    return true;
}

bool xnDownloader::StartFront() {
    if (queue_.empty()) return true;
    xnDownloadData* d = queue_.front();
    m_CurD = 0;
    m_TotalD = 0;
    d->file = std::fopen(d->path.c_str(), "w");
    if (!d->file) {
        xnDownloadError e;
        const std::string folder = FolderOf(d->path);
        e.kind = IsFolder(folder) ? xnDownloadError::kCannotWrite : xnDownloadError::kMissingFolder;
        e.fileName = d->fileName;
        e.text = e.kind == xnDownloadError::kMissingFolder
                     ? "the folder " + folder + " does not exist"
                     : "cannot create " + d->path + ": " + std::strerror(errno);
        // No file was created, so there is none to remove.
        Fail(e, false);
        return false;
    }
    d->easy = curl_easy_init();
    if (!d->easy) {
        xnDownloadError e;
        e.kind = xnDownloadError::kTransport;
        e.curlCode = CURLE_OUT_OF_MEMORY;
        e.fileName = d->fileName;
        e.text = "cannot start a transfer for " + d->url;
        // The file opened above is still empty and is removed again.
        Fail(e, true);
        return false;
    }
    curl_easy_setopt(d->easy, CURLOPT_URL, d->url.c_str());
    // Without credentials, no Authorization header at all (an empty one still names a user).
    if (!d->user.empty() || !d->password.empty()) {
        curl_easy_setopt(d->easy, CURLOPT_USERNAME, d->user.c_str());
        curl_easy_setopt(d->easy, CURLOPT_PASSWORD, d->password.c_str());
    }
    // With no write function set, libcurl writes the body to this FILE* itself.
    curl_easy_setopt(d->easy, CURLOPT_WRITEDATA, d->file);
    curl_easy_setopt(d->easy, CURLOPT_VERBOSE, verbose_ ? 1L : 0L);
    // Seconds for the whole transfer, not just for connecting.
    curl_easy_setopt(d->easy, CURLOPT_TIMEOUT, 60L);
    // A moved file is fetched from its new place, a few hops at most, over HTTP(S) only;
    // libcurl keeps the credentials to the first host.
    curl_easy_setopt(d->easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(d->easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(d->easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // An error page is not the file asked for: a status of 400 or more fails the transfer
    // before its body is written.
    curl_easy_setopt(d->easy, CURLOPT_FAILONERROR, 1L);
    // Progress is called only with this switched off; libcurl has it on by default.
    curl_easy_setopt(d->easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(d->easy, CURLOPT_XFERINFOFUNCTION, Progress);
    // This only registers the transfer; curl_multi_perform in Update moves it.
    curl_multi_add_handle(multi_, d->easy);
    return true;
}

// Needs a front entry whose file and transfer are both open. The transfer leaves the multi handle
// before it is cleaned up.
void xnDownloader::FinishFront() {
    xnDownloadData* d = queue_.front();
    queue_.pop_front();
    std::fclose(d->file);
    curl_multi_remove_handle(multi_, d->easy);
    curl_easy_cleanup(d->easy);
    delete d;
}

void xnDownloader::Fail(xnDownloadError error, bool removeFile) {
    // The path is copied first because ClearList deletes the entry, and the file is removed only
    // after ClearList has closed it.
    std::string path;
    if (removeFile && !queue_.empty()) path = queue_.front()->path;
    ClearList(true);
    if (!path.empty()) std::remove(path.c_str());
    lastError_ = std::move(error);
    due_ = Due::kError;
}

void xnDownloader::RunDue() {
    const Due due = due_;
    // Cleared before the callback runs: a callback that calls Stop and Start may record a new
    // outcome, which must survive until the next Update.
    due_ = Due::kNothing;
    if (due == Due::kFinished && listFinished_) listFinished_();
    if (due == Due::kError && error_) error_(lastError_);
}

bool xnDownloader::Update() {
    if (!multi_) return false;
    // An outcome recorded by Start, such as an empty list, is delivered without any network work.
    if (due_ != Due::kNothing) {
        RunDue();
        return true;
    }
    int running = 0;
    // Old libcurl versions return this code to ask for another call at once.
    while (curl_multi_perform(multi_, &running) == CURLM_CALL_MULTI_PERFORM) {
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        if (queue_.empty() || msg->easy_handle != queue_.front()->easy) continue;
        // What is needed from the entry and from msg is read before Fail or FinishFront, which
        // delete the entry and take the transfer out of the multi handle; msg does not survive
        // that.
        const std::string name = queue_.front()->fileName;
        const std::string url = queue_.front()->url;
        long status = 0;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        // Failing on errors lets some statuses through (those of authentication), and a
        // redirect without a place to go ends with its own status: both are checked here.
        if (msg->data.result == CURLE_HTTP_RETURNED_ERROR ||
            (msg->data.result == CURLE_OK && status >= 300)) {
            xnDownloadError e;
            e.kind = xnDownloadError::kHttpStatus;
            e.status = status;
            e.fileName = name;
            e.text = url + ": the server answered with status " + std::to_string(status);
            Fail(e, true);
        } else if (msg->data.result != CURLE_OK) {
            xnDownloadError e;
            e.kind = xnDownloadError::kTransport;
            e.curlCode = int(msg->data.result);
            e.fileName = name;
            e.text = url + ": " + curl_easy_strerror(msg->data.result);
            Fail(e, false);
        } else {
            FinishFront();
            if (queue_.empty()) {
                due_ = Due::kFinished;
            } else {
                // The new transfer first moves at the next Update. If its file cannot be opened,
                // due_ becomes kError and the list ends within this call.
                StartFront();
            }
        }
        if (due_ != Due::kNothing) break;
    }
    RunDue();
    return true;
}

xnDownloadData* xnDownloader::GetCurData() {
    return queue_.empty() ? nullptr : queue_.front();
}

void xnDownloader::ClearList(bool removeHandles) {
    for (xnDownloadData* d : queue_) {
        // Entries still waiting for their turn have neither a file nor a transfer.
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
    due_ = Due::kNothing;
    // The multi handle is already gone, so the transfers must not be taken out of it.
    ClearList(false);
}
