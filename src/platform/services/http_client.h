#pragma once
// HTTP downloads. A script starts one and waits for it in a routine:
//
//     auto feed = services.http->get(url);
//     co_await feed->done();
//     if (feed->result().ok) parse(feed->result().body);
//
// Headless runs finish every download before the next frame begins (ENGINE.md "Time"): their
// clients finish it inside get(), so the wait does not suspend. In a window the real client
// (libcurl) finishes it later, on the main thread, and the same routine code serves both.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/time/routine.h"

namespace digsite {

class Engine;

struct HttpResult {
    bool ok = false;  // a 2xx answer arrived
    int status = 0;   // the HTTP status; 0 when no answer arrived
    std::string body;
    std::string error;  // why it failed, for the log; empty when ok
};

class Download {
public:
    const std::string& url() const { return url_; }
    bool isDone() const { return done_.isFired(); }
    // Meaningful once done.
    const HttpResult& result() const { return result_; }
    // Fires once, when the download has finished or failed.
    Signal done() const { return done_; }
    // The share of the body received, 0 to 1: exactly 1 once the whole body arrived (an
    // error status's body included); below 1 for a transfer cut short; 0 while the size is
    // unknown.
    float progress() const { return progress_; }

    explicit Download(std::string url) : url_(std::move(url)) {}
    // For clients, on the main thread. finish() sets the result and fires done(); later calls
    // are ignored.
    void setProgress(float progress) { progress_ = progress; }
    void finish(HttpResult result);

private:
    std::string url_;
    HttpResult result_;
    float progress_ = 0.0f;
    Signal done_;
};

class HttpClient {
public:
    static constexpr const char* kServiceName = "HTTP";

    virtual ~HttpClient() = default;
    virtual std::shared_ptr<Download> get(std::string_view url) = 0;
};

// The answer for a "file://" address: the bytes of the local file it names, or a failure
// naming the file. Headless runs answer such addresses so that fixtures need no network; the
// network client refuses them.
inline constexpr std::string_view kFileScheme = "file://";
HttpResult answerFromFile(std::string_view url);

// Journals "http.get URL" and answers from canned bodies, then from local files for
// "file://" addresses (fixtures of headless runs; the network client takes only http and
// https), and fails every other address as an offline device would. An answer is a whole body
// (progress 1); a failure without one has progress 0.
class FakeHttpClient final : public HttpClient {
public:
    explicit FakeHttpClient(Engine& engine) : engine_(engine) {}

    std::shared_ptr<Download> get(std::string_view url) override;

    // The answer to every later get of `url`; a status outside 2xx makes it fail.
    void respond(std::string url, std::string body, int status = 200);
    // Every later get of `url` fails without an answer, with `error`.
    void fail(std::string url, std::string error);

private:
    HttpResult answer(std::string_view url) const;

    Engine& engine_;
    std::map<std::string, HttpResult, std::less<>> canned_;
};

}  // namespace digsite
