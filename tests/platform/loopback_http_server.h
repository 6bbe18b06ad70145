#pragma once
// A tiny HTTP server for download tests: it listens on 127.0.0.1 only, on a port the system
// picks, and answers on a thread of its own. Each connection gets one answer and is closed.
// It answers at most kMaxRequests connections and stops with the test, so a faulty test
// cannot leave it serving.

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace digsite::testing {

class LoopbackHttpServer {
public:
    static constexpr int kMaxRequests = 256;

    struct Route {
        enum class Kind {
            Answer,    // status, Content-Length and body
            Chunked,   // status and body without a length (chunked transfer)
            CutShort,  // declares the body's length, sends half of it, closes
            Silent,    // reads the request and never answers
            Redirect,  // 302 to the address in `body`
        };
        Kind kind = Kind::Answer;
        int status = 200;
        std::string body;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // "http://127.0.0.1:PORT" + path.
    std::string url(std::string_view path) const;
    void route(std::string path, Route route);
    // Serves a file's bytes at `path`; "{server}" in it becomes url("") (feeds name their
    // thumbnails on this server).
    void serveFile(std::string path, const std::filesystem::path& file);
    // The paths asked for, in order.
    std::vector<std::string> requests() const;

private:
    void run();
    void answer(int client);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::vector<std::string> requests_;
    std::vector<int> silent_;  // connections held open without an answer
    std::thread thread_;
};

// A loopback port where nothing listens: it is bound (so no one else takes it) but not
// listening, so a connection is refused at once.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    std::string url(std::string_view path) const;

private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace digsite::testing
