#pragma once
// RawConnection: a plain TCP connection to a test server on loopback, for requests no HTTP
// client library would send (malformed, slow, huge) and for watching when the server closes.

#include <string>

class RawConnection {
public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    // Sends all of `bytes`; false once the server has closed or reset the connection.
    bool Send(const std::string& bytes);
    // One reply: its status line, headers and (by Content-Length) body; empty when the
    // connection closed or nothing came within `timeoutMs`.
    std::string ReadReply(int timeoutMs = 5000);
    // The status code of ReadReply's reply, or 0 for none.
    int ReadStatus(int timeoutMs = 5000);
    // True when the server closes the connection within `timeoutMs` (anything it sends
    // before is read and dropped).
    bool ClosedWithin(int timeoutMs);

private:
    int fd_ = -1;
    std::string pending_;
};
