#include "backends/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/services/service_clock.h"

namespace digsite {

namespace {

// One request, shared by get() and the worker. The worker writes `result` and `progress`
// before it hands the transfer back under the mutex; the main thread reads them only after.
struct Transfer {
    std::uint64_t id = 0;
    std::string url;
    std::atomic<curl_off_t> received{0};
    std::atomic<curl_off_t> total{0};
    HttpResult result;
    float progress = 0.0f;
    bool finished = false;  // under the worker's mutex
    // Set by the worker when `received` moved, cleared by the main thread as it reads it:
    // only such transfers are listed for a progress update.
    std::atomic<bool> progressNoted{false};
};

float shareOf(curl_off_t received, curl_off_t total) {
    if (total <= 0) return 0.0f;
    return static_cast<float>(std::clamp(static_cast<double>(received) / total, 0.0, 1.0));
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct CurlHttpClient::Worker {
    explicit Worker(HttpSettings s) : settings(s) {
        initCurlOnce();
        multi = curl_multi_init();
        curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS,
                          static_cast<long>(settings.maxTransfers));
        thread = std::thread([this] { run(); });
    }
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    // ---- shared with the main thread, under `mutex` ----
    const HttpSettings settings;
    std::mutex mutex;
    std::condition_variable finishedChanged;
    std::deque<std::shared_ptr<Transfer>> queued;
    std::vector<std::shared_ptr<Transfer>> finished;
    std::vector<std::shared_ptr<Transfer>> progressed;  // since the last delivery
    bool stopping = false;
    CURLM* multi = nullptr;  // curl_multi_wakeup is the only call the main thread makes on it

    // ---- the main thread's: downloads not yet delivered, by transfer id ----
    struct Pending {
        std::shared_ptr<Transfer> transfer;
        std::shared_ptr<Download> download;
    };
    std::map<std::uint64_t, Pending> pending;
    std::uint64_t nextId = 1;

private:
    // ---- the worker thread's ----
    struct Active {
        Worker* worker = nullptr;
        std::shared_ptr<Transfer> transfer;
        std::string body;
        bool overCap = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        std::size_t cap = 0;
    };

    void run();
    void begin(std::shared_ptr<Transfer> transfer);
    void end(CURL* easy, CURLcode code);
    std::string describe(CURL* easy, CURLcode code, const Active& active) const;

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user);
    static int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t);

    std::thread thread;
    std::unordered_map<CURL*, std::unique_ptr<Active>> active;
};

void CurlHttpClient::Worker::run() {
    for (;;) {
        std::vector<std::shared_ptr<Transfer>> starting;
        {
            std::lock_guard lock(mutex);
            if (stopping) break;
            while (!queued.empty() && active.size() + starting.size() <
                                          static_cast<std::size_t>(settings.maxTransfers)) {
                starting.push_back(std::move(queued.front()));
                queued.pop_front();
            }
        }
        for (auto& transfer : starting) begin(std::move(transfer));
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE) end(message->easy_handle, message->data.result);
        // Wakes early for new requests (curl_multi_wakeup) and for socket activity.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Stopping: what is still running is dropped, never handed back.
    for (auto& [easy, state] : active) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }
    active.clear();
}

void CurlHttpClient::Worker::begin(std::shared_ptr<Transfer> transfer) {
    CURL* easy = curl_easy_init();
    auto state = std::make_unique<Active>();
    state->worker = this;
    state->transfer = std::move(transfer);
    state->cap = settings.maxBodyBytes;
    Active* s = state.get();
    curl_easy_setopt(easy, CURLOPT_URL, s->transfer->url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, s);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, s->errorBuffer);
    // Signals do not mix with threads; timeouts still hold (curl's own timers).
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The web only: addresses come from feeds, and a file: address would let a feed read
    // the device's files (or hang on a pipe, where no timeout holds).
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(settings.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs);
    // A declared length over the cap fails before any byte; the write callback catches
    // bodies without one.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(settings.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, s);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Worker::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, s);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "digsite");
    active.emplace(easy, std::move(state));
    curl_multi_add_handle(multi, easy);
}

std::size_t CurlHttpClient::Worker::onBody(char* data, std::size_t size, std::size_t count,
                                           void* user) {
    auto* s = static_cast<Active*>(user);
    const std::size_t n = size * count;
    if (s->body.size() + n > s->cap) {
        s->overCap = true;
        return 0;  // anything but n ends the transfer with a write error
    }
    s->body.append(data, n);
    return n;
}

int CurlHttpClient::Worker::onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t,
                                       curl_off_t) {
    auto* s = static_cast<Active*>(user);
    Transfer& t = *s->transfer;
    if (t.received == dlNow && t.total == dlTotal) return 0;
    t.received = dlNow;
    t.total = dlTotal;
    if (!t.progressNoted.exchange(true)) {
        std::lock_guard lock(s->worker->mutex);
        s->worker->progressed.push_back(s->transfer);
    }
    return 0;
}

void CurlHttpClient::Worker::end(CURL* easy, CURLcode code) {
    auto it = active.find(easy);
    std::unique_ptr<Active> s = std::move(it->second);
    active.erase(it);
    Transfer& t = *s->transfer;

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // The final counts; the progress callback may not have seen the last bytes.
    curl_off_t received = 0;
    curl_off_t total = -1;
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    t.received = received;
    t.total = std::max<curl_off_t>(total, 0);
    HttpResult result;
    if (code == CURLE_OK) {
        result.status = static_cast<int>(status);
        result.ok = result.status >= 200 && result.status < 300;
        if (!result.ok)
            result.error = "HTTP status " + std::to_string(result.status) + " for " + t.url;
        t.progress = 1.0f;
    } else {
        result.status = static_cast<int>(status);
        result.error = describe(easy, code, *s) + " for " + t.url;
        // Cut short: the share that arrived, never a whole.
        t.progress = std::min(shareOf(t.received, t.total), std::nextafter(1.0f, 0.0f));
    }
    result.body = std::move(s->body);
    t.result = std::move(result);

    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    {
        std::lock_guard lock(mutex);
        t.finished = true;
        finished.push_back(std::move(s->transfer));
    }
    finishedChanged.notify_all();
    // A transfer ended: one waiting may start now.
    curl_multi_wakeup(multi);
}

std::string CurlHttpClient::Worker::describe(CURL* easy, CURLcode code, const Active& s) const {
    const std::string detail = s.errorBuffer[0] ? s.errorBuffer : curl_easy_strerror(code);
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: {
            curl_off_t connected = 0;
            curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected);
            if (connected == 0)
                return "no connection within the connect timeout of " +
                       std::to_string(settings.connectTimeoutMs) + " ms";
            return "no complete answer within the timeout of " +
                   std::to_string(settings.totalTimeoutMs) + " ms";
        }
        case CURLE_COULDNT_CONNECT:
            return "connection refused or host unreachable (" + detail + ")";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "unknown host (" + detail + ")";
        case CURLE_FILESIZE_EXCEEDED:
            return "body larger than the limit of " + std::to_string(settings.maxBodyBytes) +
                   " bytes";
        case CURLE_WRITE_ERROR:
            if (s.overCap)
                return "body larger than the limit of " + std::to_string(settings.maxBodyBytes) +
                       " bytes";
            return "could not keep the body (" + detail + ")";
        case CURLE_TOO_MANY_REDIRECTS:
            return "more than " + std::to_string(settings.maxRedirects) + " redirects";
        case CURLE_PARTIAL_FILE:
            return "connection closed after " + std::to_string(s.transfer->received.load()) +
                   " of " + std::to_string(s.transfer->total.load()) + " bytes";
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "unsupported address scheme: only http and https are downloaded (" + detail +
                   ")";
        case CURLE_URL_MALFORMAT:
            return "malformed address (" + detail + ")";
        case CURLE_GOT_NOTHING:
            return "the server closed the connection without an answer";
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return "connection lost (" + detail + ")";
        default:
            return detail;
    }
}

// ---- the main thread's side ----

CurlHttpClient::CurlHttpClient(Engine& engine, ServiceClock& clock, HttpSettings settings)
    : engine_(engine),
      clock_(clock),
      settings_(settings),
      worker_(std::make_shared<Worker>(settings)) {}

CurlHttpClient::~CurlHttpClient() = default;

std::shared_ptr<Download> CurlHttpClient::get(std::string_view url) {
    engine_.journal().record("http.get " + std::string(url));
    auto download = std::make_shared<Download>(std::string(url));
    if (worker_->pending.size() >= static_cast<std::size_t>(settings_.maxRequests)) {
        HttpResult refused;
        refused.error = "too many downloads at once (" + std::to_string(worker_->pending.size()) +
                        " not yet finished) for " + std::string(url);
        download->finish(std::move(refused));
        return download;
    }
    auto transfer = std::make_shared<Transfer>();
    transfer->url = std::string(url);
    transfer->id = worker_->nextId++;
    worker_->pending.emplace(transfer->id, Worker::Pending{transfer, download});
    {
        std::lock_guard lock(worker_->mutex);
        worker_->queued.push_back(transfer);
    }
    curl_multi_wakeup(worker_->multi);
    if (settings_.delivery == HttpSettings::Delivery::Headless) {
        {
            // The transfer's own timeouts bound this wait.
            std::unique_lock lock(worker_->mutex);
            worker_->finishedChanged.wait(lock, [&] { return transfer->finished; });
        }
        deliverFinished();
    } else {
        schedulePump();
    }
    return download;
}

int CurlHttpClient::deliverFinished() {
    std::vector<std::shared_ptr<Transfer>> done;
    std::vector<std::shared_ptr<Transfer>> moved;
    {
        std::lock_guard lock(worker_->mutex);
        done.swap(worker_->finished);
        moved.swap(worker_->progressed);
    }
    // Take every finished download out first: finishing resumes routines, which may start
    // more downloads.
    std::vector<std::pair<std::shared_ptr<Download>, std::shared_ptr<Transfer>>> ready;
    for (auto& transfer : done) {
        auto it = worker_->pending.find(transfer->id);
        if (it == worker_->pending.end()) continue;
        ready.emplace_back(std::move(it->second.download), std::move(transfer));
        worker_->pending.erase(it);
    }
    for (auto& transfer : moved) {
        transfer->progressNoted = false;  // before the read: a later move is listed again
        auto it = worker_->pending.find(transfer->id);
        if (it == worker_->pending.end()) continue;
        it->second.download->setProgress(
            std::min(shareOf(transfer->received, transfer->total), std::nextafter(1.0f, 0.0f)));
    }
    for (auto& [download, transfer] : ready) {
        download->setProgress(transfer->progress);
        download->finish(std::move(transfer->result));
    }
    return static_cast<int>(ready.size());
}

int CurlHttpClient::inFlight() const {
    return static_cast<int>(worker_->pending.size());
}

void CurlHttpClient::schedulePump() {
    if (pumpScheduled_) return;
    pumpScheduled_ = true;
    // The clock may outlive a replaced client: the call checks the client is still there.
    std::weak_ptr<Worker> alive = worker_;
    clock_.after(0.0, [this, alive] {
        if (alive.expired()) return;
        pumpScheduled_ = false;
        deliverFinished();
        if (inFlight() > 0) schedulePump();
    });
}

}  // namespace digsite
