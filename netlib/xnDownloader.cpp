#include "netlib/xnDownloader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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

// Creates a new file beside path (same folder, so the final rename stays on one file
// system) with the usual permissions; null when it cannot be made.
FILE* CreateBeside(const std::string& path, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath =
            path + "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".part";
        const int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            FILE* file = fdopen(fd, "w");
            if (!file) {
                close(fd);
                unlink(tempPath.c_str());
            }
            return file;
        }
        if (errno != EEXIST) break;
    }
    tempPath.clear();
    return nullptr;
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
    d->path = std::string(localFolder) + fileName;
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
    d->file = CreateBeside(d->path, d->tempPath);
    if (!d->file) {
        xnDownloadError e;
        const std::string folder = FolderOf(d->path);
        e.kind = IsFolder(folder) ? xnDownloadError::kCannotWrite : xnDownloadError::kMissingFolder;
        e.fileName = d->fileName;
        e.text = e.kind == xnDownloadError::kMissingFolder
                     ? "the folder " + folder + " does not exist"
                     : "cannot create " + d->path + ": " + std::strerror(errno);
        Fail(e);
        return false;
    }
    d->easy = curl_easy_init();
    if (!d->easy) {
        xnDownloadError e;
        e.kind = xnDownloadError::kTransport;
        e.curlCode = CURLE_OUT_OF_MEMORY;
        e.fileName = d->fileName;
        e.text = "cannot start a transfer for " + d->url;
        Fail(e);
        return false;
    }
    curl_easy_setopt(d->easy, CURLOPT_URL, d->url.c_str());
    // Without credentials, no Authorization header at all (an empty one still names a user).
    if (!d->user.empty() || !d->password.empty()) {
        curl_easy_setopt(d->easy, CURLOPT_USERNAME, d->user.c_str());
        curl_easy_setopt(d->easy, CURLOPT_PASSWORD, d->password.c_str());
    }
    curl_easy_setopt(d->easy, CURLOPT_WRITEDATA, d->file);
    curl_easy_setopt(d->easy, CURLOPT_VERBOSE, verbose_ ? 1L : 0L);
    curl_easy_setopt(d->easy, CURLOPT_TIMEOUT, totalTimeoutSeconds_);
    // A stall: less than one byte a second for the whole stall time.
    curl_easy_setopt(d->easy, CURLOPT_LOW_SPEED_LIMIT, stallTimeoutSeconds_ > 0 ? 1L : 0L);
    curl_easy_setopt(d->easy, CURLOPT_LOW_SPEED_TIME, stallTimeoutSeconds_);
    // A moved file is fetched from its new place, a few hops at most, over HTTP(S) only;
    // libcurl keeps the credentials to the first host.
    curl_easy_setopt(d->easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(d->easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(d->easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // An error page is not the file asked for: a status of 400 or more fails the transfer
    // before its body is written.
    curl_easy_setopt(d->easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(d->easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(d->easy, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_multi_add_handle(multi_, d->easy);
    return true;
}

bool xnDownloader::FinishFront() {
    xnDownloadData* d = queue_.front();
    curl_multi_remove_handle(multi_, d->easy);
    curl_easy_cleanup(d->easy);
    d->easy = nullptr;
    // A file that could not be written whole (a full disk) is not the file asked for.
    const bool written = std::ferror(d->file) == 0;
    const bool closed = std::fclose(d->file) == 0;
    d->file = nullptr;
    const char* failed = !written || !closed ? "cannot write "
                         : std::rename(d->tempPath.c_str(), d->path.c_str()) != 0
                             ? "cannot replace "
                             : nullptr;
    if (failed) {
        xnDownloadError e;
        e.kind = xnDownloadError::kCannotWrite;
        e.fileName = d->fileName;
        e.text = failed + d->path + ": " + std::strerror(errno);
        Fail(e);
        return false;
    }
    queue_.pop_front();
    delete d;
    return true;
}

void xnDownloader::Fail(xnDownloadError error) {
    ClearList(true);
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
    if (due_ != Due::kNothing) {
        RunDue();
        return true;
    }
    int running = 0;
    while (curl_multi_perform(multi_, &running) == CURLM_CALL_MULTI_PERFORM) {
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        if (queue_.empty() || msg->easy_handle != queue_.front()->easy) continue;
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
            Fail(e);
        } else if (msg->data.result != CURLE_OK) {
            xnDownloadError e;
            e.kind = xnDownloadError::kTransport;
            e.curlCode = int(msg->data.result);
            e.fileName = name;
            e.text = url + ": " + curl_easy_strerror(msg->data.result);
            Fail(e);
        } else if (FinishFront()) {
            if (queue_.empty()) {
                due_ = Due::kFinished;
            } else {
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
    // Only unfinished downloads are in the queue: their temporary files go.
    for (xnDownloadData* d : queue_) {
        if (d->file) std::fclose(d->file);
        if (!d->tempPath.empty()) std::remove(d->tempPath.c_str());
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
