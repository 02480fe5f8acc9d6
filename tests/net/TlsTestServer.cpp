/*
 * Serves one fixed HTTP reply over TLS on a free loopback port, using a self-signed certificate
 * made on the spot. The constructor writes the certificate and key as PEM files, loads them into a
 * context, binds the listener and only then starts the thread that runs Serve. That thread handles
 * one connection at a time and counts the answered requests and resumed sessions. If a setup step
 * fails, the constructor returns early without a thread, and the destructor copes with whatever
 * exists by then.
 */
#include "tests/net/TlsTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

// Takes the free function as a template argument, so the deleter has no state and each OpenSSL
// type gets its own unique_ptr type.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;

bool AddExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is passed as both issuer and subject because it signs itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (ext == nullptr) return false;
    bool added = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores a copy, so the extension is freed here whether or not adding it worked.
    X509_EXTENSION_free(ext);
    return added;
}

// Writes the certificate if one is given and otherwise the private key, unencrypted, so the server
// can load it without a passphrase.
bool WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    bool written =
        cert ? PEM_write_X509(file, cert) == 1
             : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // fclose comes first so that the file is closed even after a failed write. Its own result
    // counts too, since buffered data may only reach the disk there.
    return std::fclose(file) == 0 && written;
}

// Reads one request's head and as much body as its Content-Length announces.
bool ReadRequest(SSL* ssl) {
    std::string got;
    char buffer[2048];
    size_t headEnd = std::string::npos;
    size_t wanted = 0;
    while (true) {
        // The 4 is the blank line that ends the head. With headEnd at 100 and a Content-Length of
        // 20, the request is complete at 124 bytes.
        if (headEnd != std::string::npos && got.size() >= headEnd + 4 + wanted) return true;
        int n = SSL_read(ssl, buffer, sizeof buffer);
        // Covers a closed connection, a TLS error and the receive timeout set in Serve.
        if (n <= 0) return false;
        got.append(buffer, static_cast<size_t>(n));
        if (headEnd == std::string::npos && (headEnd = got.find("\r\n\r\n")) != std::string::npos) {
            size_t at = got.find("Content-Length:");
            // 15 is the length of "Content-Length:", and stoul skips the space behind it. The
            // check against headEnd keeps the same words in a body from being taken for the
            // header.
            if (at != std::string::npos && at < headEnd) wanted = std::stoul(got.substr(at + 15));
        }
    }
}

}  // namespace

bool WriteSelfSignedCertificate(const std::string& certificatePath, const std::string& keyPath,
                                const std::string& subjectAltName) {
    KeyPtr key(EVP_EC_gen("P-256"));
    CertPtr cert(X509_new());
    if (!key || !cert) return false;
    // The field counts from zero, so 2 means X.509 version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Starts a minute in the past, so a small clock difference does not make the certificate not
    // yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("tesvo test"), -1, -1, 0);
    // Issuer equals subject, as a self-signed certificate needs. Everything up to the extensions
    // must be in place before X509_sign, because the signature covers it.
    X509_set_issuer_name(cert.get(), name);
    // Marked as a CA so that a client can load this same certificate as its trust anchor.
    if (!AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        !AddExtension(cert.get(), NID_subject_alt_name, subjectAltName) ||
        X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) {
        return false;
    }
    return WritePem(certificatePath, cert.get(), nullptr) && WritePem(keyPath, nullptr, key.get());
}

TlsTestServer::TlsTestServer(const std::string& directory, const std::string& name,
                             const std::string& subjectAltName, const std::string& reply,
                             bool issueTickets)
    : certificatePath_(directory + "/" + name + ".pem"), reply_(reply) {
    std::string keyPath = directory + "/" + name + ".key";
    if (!WriteSelfSignedCertificate(certificatePath_, keyPath, subjectAltName)) return;
    // A client that refuses the certificate hangs up while the server still writes.
    signal(SIGPIPE, SIG_IGN);
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    context_ = context;
    // Zero tickets means that a TLS 1.3 client gets nothing to resume a session with.
    if (context != nullptr && !issueTickets) SSL_CTX_set_num_tickets(context, 0);
    if (context == nullptr ||
        SSL_CTX_use_certificate_file(context, certificatePath_.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, keyPath.c_str(), SSL_FILETYPE_PEM) != 1) {
        return;
    }
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one at bind, and getsockname then writes it
    // back into address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) ||
        listen(listener, 16) ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length)) {
        if (listener >= 0) close(listener);
        return;
    }
    // Set before the thread starts, because Serve reads listener_ at once.
    listener_ = listener;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

TlsTestServer::~TlsTestServer() {
    // Serve checks the flag between connections and waits at most 50 ms for a new one. The join
    // must come before the listener and the context are released, as the thread uses both.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
    SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

void TlsTestServer::Serve() {
    std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                         std::to_string(reply_.size()) + "\r\nConnection: close\r\n\r\n" + reply_;
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // A timeout or an error goes back to the loop condition, which is how an idle server
        // notices that it should stop.
        if (poll(&waiting, 1, 50) <= 0) continue;
        int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        // A client that refuses the certificate hangs up mid-handshake; a stuck one must not
        // hold the test for ever.
        timeval limit{5, 0};
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
        SSL_set_fd(ssl, connection);
        if (SSL_accept(ssl) == 1 && ReadRequest(ssl)) {
            // Counted before the answer goes out: a client holding its reply sees it counted.
            if (SSL_session_reused(ssl) != 0) ++resumed_;
            ++answered_;
            if (SSL_write(ssl, answer.data(), static_cast<int>(answer.size())) > 0) {
                SSL_shutdown(ssl);
            }
        }
        // SSL_set_fd leaves the socket with the caller, so freeing the SSL object does not close
        // it and close has to follow.
        SSL_free(ssl);
        // OpenSSL keeps errors in a queue per thread. Those of a failed handshake would otherwise
        // still be there for the next connection.
        ERR_clear_error();
        close(connection);
    }
}
