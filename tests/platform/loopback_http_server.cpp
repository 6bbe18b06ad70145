/*
 * Serves canned answers to download tests over real loopback sockets. The constructor binds,
 * listens and starts a thread; run() accepts connections and hands each to answer(), which reads
 * the request head, records the path and replies as the route's kind says. Connections are handled
 * one after another. The test thread adds routes and reads requests while the server thread looks
 * routes up, so both maps of that state are used under mutex_. RefusingPort shares only the
 * binding helper.
 */
#include "platform/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace digsite::testing {

namespace {

int boundLoopbackSocket(int& port) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, so tests running side by side do not collide;
    // getsockname below reads back the choice.
    address.sin_port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("bind to 127.0.0.1 failed");
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return s;
}

void sendAll(int s, std::string_view data) {
    while (!data.empty()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // has hung up into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t n = send(s, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Each line in extra must bring its own line end, since the blank line that closes the head
// follows directly.
std::string head(int status, std::string_view extra) {
    std::string h = "HTTP/1.1 " + std::to_string(status) + (status < 400 ? " OK" : " Error") +
                    "\r\nConnection: close\r\n";
    h += extra;
    h += "\r\n";
    return h;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    // port_ is set and the socket listening before the thread starts, so url() is valid and a
    // client can connect as soon as the constructor returns.
    listener_ = boundLoopbackSocket(port_);
    listen(listener_, 16);
    thread_ = std::thread([this] { run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    stopping_ = true;
    // Joining first matters: the thread uses listener_ and adds to silent_ without a lock, so both
    // may be touched here only once it has ended.
    thread_.join();
    for (int s : silent_) close(s);
    close(listener_);
}

std::string LoopbackHttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LoopbackHttpServer::route(std::string path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[std::move(path)] = std::move(route);
}

void LoopbackHttpServer::serveFile(std::string path, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("no fixture " + file.string());
    std::string body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string base = url("");
    for (std::size_t at = body.find("{server}"); at != std::string::npos;
         at = body.find("{server}", at + base.size()))
        body.replace(at, 8, base);
    route(std::move(path), Route{Route::Kind::Answer, 200, std::move(body)});
}

std::vector<std::string> LoopbackHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can read it while the server goes on
    // adding paths.
    return requests_;
}

void LoopbackHttpServer::run() {
    int served = 0;
    while (!stopping_ && served < kMaxRequests) {
        pollfd p{listener_, POLLIN, 0};
        // The wait ends after 20 ms so that stopping_ is looked at regularly; a blocking accept
        // would hold up the destructor's join.
        if (poll(&p, 1, 20) <= 0) continue;
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        ++served;
        answer(client);
    }
}

void LoopbackHttpServer::answer(int client) {
    // The request head, within a bound of size and time.
    std::string request;
    char buffer[4096];
    // The head may arrive in several pieces, so the end mark is sought in all that has been read.
    // The 2 seconds below apply to each wait, not to the whole head.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        pollfd p{client, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0) break;
        const ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    // The path lies between the first two spaces: "GET /a.png HTTP/1.1" gives /a.png. A head
    // without them gives an empty path, which is recorded too.
    const std::size_t start = request.find(' ');
    const std::size_t end = request.find(' ', start + 1);
    const std::string path = start == std::string::npos || end == std::string::npos
                                 ? std::string()
                                 : request.substr(start + 1, end - start - 1);
    Route route{Route::Kind::Answer, 404, "not found"};
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(path);
        // The route is copied, so the slow sending below runs without the lock and route() may
        // replace the entry meanwhile. Without a match the 404 above stands.
        if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
    }
    const std::string length = "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    switch (route.kind) {
        case Route::Kind::Answer:
            sendAll(client, head(route.status, length) + route.body);
            break;
        case Route::Kind::Chunked: {
            std::string out = head(route.status, "Transfer-Encoding: chunked\r\n");
            // Each chunk is its size in hex, a line end, the data and a line end: a body of 2500
            // bytes goes out as 3e8, 3e8 and 1f4. The zero-size chunk after the loop marks the
            // end.
            for (std::size_t at = 0; at < route.body.size(); at += 1000) {
                const std::string part = route.body.substr(at, 1000);
                char size[16];
                std::snprintf(size, sizeof size, "%zx\r\n", part.size());
                out += size + part + "\r\n";
            }
            out += "0\r\n\r\n";
            sendAll(client, out);
            break;
        }
        case Route::Kind::CutShort:
            sendAll(client,
                    head(route.status, length) + route.body.substr(0, route.body.size() / 2));
            break;
        case Route::Kind::Silent:
            silent_.push_back(client);
            // Returns past the close below: closing would end the client's wait, so the socket
            // stays open until the destructor.
            return;
        case Route::Kind::Redirect:
            sendAll(client, head(302, "Location: " + route.body + "\r\nContent-Length: 0\r\n"));
            break;
    }
    close(client);
}

RefusingPort::RefusingPort() {
    socket_ = boundLoopbackSocket(port_);
}

RefusingPort::~RefusingPort() {
    close(socket_);
}

std::string RefusingPort::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace digsite::testing
