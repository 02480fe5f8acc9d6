// A small HTTP file server on a free loopback port, running on its own thread for the
// lifetime of the object. Serves /files/NAME; /private/NAME also wants user "kid" with
// password "secret" (401 otherwise); "missing.txt" and unknown paths are 404s.
#pragma once

#include <httplib.h>

#include <string>
#include <thread>

class FileServer {
public:
    FileServer();
    ~FileServer();

    // The base URL of a folder, ending in "/".
    std::string Url(const std::string& folder) const;
    // The content served for a file name: "big.bin" is 300 KiB, others a line of text.
    static std::string Content(const std::string& name);

private:
    void Serve(const std::string& name, httplib::Response& res);

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// A loopback URL of a folder where nothing listens: the port was free a moment ago.
std::string RefusingUrl();
