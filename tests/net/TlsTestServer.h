#pragma once
// TlsTestServer: a tiny HTTPS endpoint inside a test, on a free loopback port, with a
// self-signed certificate made when it starts. Every request gets the same 200 reply. The
// certificate names `subjectAltName` (e.g. "IP:127.0.0.1") and is its own authority, so
// its PEM file can serve as a client's CA file. With `issueTickets`, a client may resume its
// TLS session on a later connection (every answer closes its connection).

#include <atomic>
#include <string>
#include <thread>

class TlsTestServer {
public:
    // Makes a key and certificate in `directory` ("<name>.pem") and starts serving `reply`.
    // ok() is false when either failed.
    TlsTestServer(const std::string& directory, const std::string& name,
                  const std::string& subjectAltName, const std::string& reply,
                  bool issueTickets = false);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    bool ok() const { return listener_ >= 0; }
    int port() const { return port_; }
    const std::string& certificatePath() const { return certificatePath_; }
    // The number of requests read over a completed handshake, counted before each answer is
    // sent.
    int answered() const { return answered_; }
    // Of those, the ones whose handshake resumed an earlier session.
    int resumed() const { return resumed_; }

private:
    void Serve();

    std::string certificatePath_;
    std::string reply_;
    void* context_ = nullptr;  // SSL_CTX
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> answered_{0};
    std::atomic<int> resumed_{0};
    std::thread thread_;
};

// Writes a fresh self-signed certificate (EC P-256, valid one day, CA:TRUE) and its key as
// PEM files. False when OpenSSL failed.
bool WriteSelfSignedCertificate(const std::string& certificatePath, const std::string& keyPath,
                                const std::string& subjectAltName);
