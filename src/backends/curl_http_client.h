#pragma once
// HTTP downloads over the network, with libcurl. One worker thread runs every transfer
// (curl's multi interface); the main thread only queues requests and, later, takes the
// finished ones back and finishes their Download, so a waiting routine always resumes on the
// main thread, as the engine promises scripts.
//
// When the main thread takes the results back is the delivery mode, chosen by whoever
// installs the client:
//   - Delivery::Headless: get() waits for its transfer and returns it finished, as headless
//     runs require (a download is over before the next frame begins). The timeouts bound
//     the wait.
//   - Delivery::Windowed: get() returns at once; the client checks for finished transfers in
//     every scheduler step (through the ServiceClock) while any is in flight, updating the
//     progress of the others. The frame never waits on the network.
//
// Every transfer is bounded: http and https only (redirects too), connect and total
// timeouts, a cap on the body, a limited number of redirects, and an error text for each way
// it can fail, ending with " for " and the address. So is the client: at most
// maxTransfers run at once (the rest wait their turn in order), and a request beyond
// maxRequests not yet delivered fails at once, so no input can make the game open sockets or
// hold bodies without end. Delivery costs what finished or progressed since the last step,
// never a walk over every download in flight.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/http_client.h"

namespace digsite {

class Engine;
class ServiceClock;

struct HttpSettings {
    enum class Delivery { Headless, Windowed };
    Delivery delivery = Delivery::Windowed;
    long connectTimeoutMs = 10'000;
    long totalTimeoutMs = 30'000;
    std::size_t maxBodyBytes = 8u << 20;
    int maxRedirects = 5;
    int maxTransfers = 8;  // running at once (and connections open)
    int maxRequests = 64;  // started and not yet delivered, running or waiting
};

class CurlHttpClient final : public HttpClient {
public:
    // `clock` drives Windowed delivery and must outlive the client (Services keeps it first).
    CurlHttpClient(Engine& engine, ServiceClock& clock, HttpSettings settings = {});
    // Stops the worker and drops the transfers in flight: their downloads never finish, so
    // nothing resumes while the engine is torn down (their routines end with their objects).
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    // Journals "http.get URL" like the headless client, so scenarios read the same calls.
    std::shared_ptr<Download> get(std::string_view url) override;

    const HttpSettings& settings() const { return settings_; }
    // Finishes the downloads whose transfers are over and updates the progress of the rest;
    // main thread only. Windowed delivery calls it every scheduler step; returns how many
    // were finished.
    int deliverFinished();
    // Transfers started and not yet delivered.
    int inFlight() const;

private:
    struct Worker;  // the thread, its curl handles and the queues it shares with get()

    void schedulePump();

    Engine& engine_;
    ServiceClock& clock_;
    HttpSettings settings_;
    std::shared_ptr<Worker> worker_;
    bool pumpScheduled_ = false;
};

}  // namespace digsite
