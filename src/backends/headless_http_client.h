#pragma once
// HTTP for headless runs of the app (`digsite run`, `digsite play --headless`): they check
// content and the feed against real servers, so every address but "file://" goes through the
// network client, with its timeouts, body cap, redirect limit and scheme rule. "file://"
// addresses are answered from local files, for runs that need no network.
//
// Both kinds are over when get() returns: a file is read there, and the network client is
// made with Delivery::Headless, which waits for the transfer (bounded by its timeouts) and
// finishes it on the calling thread. A routine waiting for a download therefore resumes
// inside the call that started it, in the same frame and at the same point of it whatever
// the server's speed, so a run is repeatable for a given server's answers.
//
// The network client (and its worker thread) is made at the first address that needs it:
// most runs fetch nothing.

#include <memory>
#include <string_view>

#include "backends/curl_http_client.h"

namespace digsite {

class HeadlessHttpClient final : public HttpClient {
public:
    // `settings.delivery` is ignored: it is always Delivery::Headless. `clock` must outlive
    // the client (Services keeps it first).
    HeadlessHttpClient(Engine& engine, ServiceClock& clock, HttpSettings settings = {});
    ~HeadlessHttpClient() override;

    // Journals "http.get URL" (through the network client for its addresses).
    std::shared_ptr<Download> get(std::string_view url) override;

private:
    Engine& engine_;
    ServiceClock& clock_;
    HttpSettings settings_;
    std::unique_ptr<CurlHttpClient> network_;
};

}  // namespace digsite
