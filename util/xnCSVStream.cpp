#include "util/xnCSVStream.h"

#include <cstring>

#include "util/detail/CsvLine.h"

namespace {

// Large enough that a read costs little next to parsing it, small next to any file worth
// streaming.
constexpr size_t kBufferBytes = 256 * 1024;

}  // namespace

xnCSVStream::~xnCSVStream() {
    Close();
}

bool xnCSVStream::Open(const std::string& path) {
    Close();
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) return false;
    buffer_.resize(kBufferBytes);
    const tesvo::util::CsvSeparator separator = tesvo::util::CsvSeparatorFor(csvType_);
    while (lineNumber_ < 2) {
        const char* begin = nullptr;
        const char* end = nullptr;
        bool terminated = false;
        if (!ReadLine(begin, end, terminated)) break;
        if (!terminated) {
            pending_ = true;
            pendingBegin_ = begin;
            pendingEnd_ = end;
            break;
        }
        std::vector<std::string_view> cells;
        tesvo::util::ForEachCsvCell(begin, end, separator, [&](const char* b, const char* e) {
            cells.emplace_back(b, static_cast<size_t>(e - b));
        });
        if (lineNumber_ == 1) {
            columnCount_ = static_cast<int>(cells.size());
        } else {
            columnsByName_ = tesvo::util::CsvColumnNames(cells);
        }
    }
    return true;
}

bool xnCSVStream::Next() {
    cells_.clear();
    if (pending_) {
        pending_ = false;
        TakeRow(pendingBegin_, pendingEnd_);
        return true;
    }
    if (!file_) return false;
    const char* begin = nullptr;
    const char* end = nullptr;
    bool terminated = false;
    if (!ReadLine(begin, end, terminated)) return false;
    TakeRow(begin, end);
    return true;
}

void xnCSVStream::TakeRow(const char* begin, const char* end) {
    tesvo::util::ForEachCsvCell(
        begin, end, tesvo::util::CsvSeparatorFor(csvType_),
        [&](const char* b, const char* e) { cells_.emplace_back(b, static_cast<size_t>(e - b)); });
    if (static_cast<int>(cells_.size()) < columnCount_) cells_.resize(columnCount_);
}

bool xnCSVStream::ReadLine(const char*& begin, const char*& end, bool& terminated) {
    size_t searched = start_;  // bytes before this hold no LF of the current line
    for (;;) {
        char* const data = buffer_.data();
        const auto* lineFeed =
            static_cast<const char*>(std::memchr(data + searched, '\n', fill_ - searched));
        if (lineFeed) {
            begin = data + start_;
            end = lineFeed > begin && lineFeed[-1] == '\r' ? lineFeed - 1 : lineFeed;
            terminated = true;
            start_ = static_cast<size_t>(lineFeed - data) + 1;
            ++lineNumber_;
            return true;
        }
        if (atEnd_) {
            if (start_ == fill_) return false;
            begin = data + start_;
            end = data + fill_;
            terminated = false;
            start_ = fill_;
            ++lineNumber_;
            return true;
        }
        // Keep the unfinished line at the front, make room and read on.
        if (start_ > 0) {
            std::memmove(data, data + start_, fill_ - start_);
            fill_ -= start_;
            start_ = 0;
        }
        searched = fill_;
        if (fill_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
        const size_t got = std::fread(buffer_.data() + fill_, 1, buffer_.size() - fill_, file_);
        fill_ += got;
        if (got == 0) {
            atEnd_ = true;
            if (std::ferror(file_)) {
                readFailed_ = true;
                return false;
            }
        }
    }
}

void xnCSVStream::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    buffer_.clear();
    buffer_.shrink_to_fit();
    start_ = fill_ = 0;
    atEnd_ = readFailed_ = pending_ = false;
    lineNumber_ = 0;
    cells_.clear();
    columnsByName_.clear();
    columnCount_ = 0;
}
