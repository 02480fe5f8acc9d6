// A small HTTP file server on a free loopback port, running on its own thread for the
// lifetime of the object. Serves /files/NAME; /private/NAME also wants user "kid" with
// password "secret" (401 otherwise); "missing.txt" and unknown paths are 404s. /moved/NAME
// redirects (301) to /files/NAME, /loop/NAME to itself, /nowhere/NAME answers 301 with no
// place to go. /stall/NAME announces 1 MiB, sends 64 KiB and then nothing more.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FileServer {
public:
    FileServer();
    ~FileServer();

    // The base URL of a folder, ending in "/".
    std::string Url(const std::string& folder) const;
    // The content served for a file name: "big.bin" is 300 KiB, others a line of text.
    static std::string Content(const std::string& name);
    // The Authorization header of every request so far, in order ("" when none was sent).
    std::vector<std::string> Authorizations();

private:
    void Serve(const std::string& name, httplib::Response& res);

    void Note(const httplib::Request& req);

    std::mutex mutex_;
    std::vector<std::string> authorizations_;
    std::condition_variable stopping_;
    bool stopped_ = false;  // the stalled answers give up
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// A loopback URL of a folder where nothing listens: the port was free a moment ago.
std::string RefusingUrl();
