/*
 * Tests the two HTTP clients against a loopback server in the same process, so real transfers run
 * without leaving the machine. The fixture supplies engine, clock, settings and server; a test
 * registers its routes and adjusts the settings before it constructs a client. Headless tests read
 * the result as soon as get() returns, while windowed tests must run engine frames before a
 * download can be seen as done. The engine's journal shows which gets were asked for, and the
 * server's request list shows which of them reached the network.
 */
#include "backends/curl_http_client.h"

#include <gtest/gtest.h>

#include "backends/headless_http_client.h"

#include <chrono>
#include <thread>

#include "platform/engine.h"
#include "platform/loopback_http_server.h"
#include "platform/services/service_clock.h"

namespace digsite::testing {
namespace {

using Route = LoopbackHttpServer::Route;
using Kind = Route::Kind;

// Members are built in declaration order, so the engine exists before the clock that takes it.
// Clients are locals of the test bodies and therefore go away before anything in the fixture does.
class CurlHttpClientTest : public ::testing::Test {
protected:
    CurlHttpClientTest() {
        settings.delivery = HttpSettings::Delivery::Headless;
        settings.connectTimeoutMs = 2000;
        // Short, because the headless test sits through this timeout for its silent route. Tests
        // that need a transfer to stay pending raise it to 30 seconds.
        settings.totalTimeoutMs = 500;
        settings.maxBodyBytes = 4096;
        // One hop to "/ok" stays within this, while a route that redirects to itself must run past
        // it.
        settings.maxRedirects = 2;
    }

    Engine engine;
    ServiceClock clock{engine};
    HttpSettings settings;
    LoopbackHttpServer server;
};

TEST_F(CurlHttpClientTest, HeadlessDownloadsFinishInsideGetWithAClearErrorForEachFailure) {
    // One byte over the limit, 4097 against 4096, and served both plain and chunked so the limit
    // is checked for each way of sending. The 3000 chunked bytes below stay under it.
    const std::string big(settings.maxBodyBytes + 1, 'x');
    const std::string chunkedOk(3000, 'c');
    server.route("/ok", Route{Kind::Answer, 200, "hello"});
    server.route("/chunked", Route{Kind::Chunked, 200, chunkedOk});
    server.route("/created", Route{Kind::Answer, 201, "made"});
    server.route("/cut", Route{Kind::CutShort, 200, std::string(1000, 'p')});
    server.route("/silent", Route{Kind::Silent, 0, ""});
    server.route("/big", Route{Kind::Answer, 200, big});
    server.route("/big-chunked", Route{Kind::Chunked, 200, big});
    server.route("/hop", Route{Kind::Redirect, 302, server.url("/ok")});
    server.route("/loop", Route{Kind::Redirect, 302, server.url("/loop")});
    server.route("/to-file", Route{Kind::Redirect, 302, "file:///etc/hostname"});
    RefusingPort refusing;
    CurlHttpClient http(engine, clock, settings);

    // One address and what its download must hold. The status is that of the last answer received,
    // so it stays 302 when a redirect is refused and 0 when no answer came.
    struct Case {
        std::string url;
        bool ok;
        int status;
        std::string body;
        std::string error;  // the start of it; the address follows
        float progress;
    };
    // Progress follows the bytes received and not success: the 404 arrives whole and ends at 1.0
    // though it failed, while "/cut" stops after 500 of 1000 bytes and ends at 0.5. "/missing" has
    // no route, which makes the server answer 404.
    const Case cases[] = {
        {server.url("/ok"), true, 200, "hello", "", 1.0f},
        {server.url("/chunked"), true, 200, chunkedOk, "", 1.0f},
        {server.url("/created"), true, 201, "made", "", 1.0f},
        {server.url("/hop"), true, 200, "hello", "", 1.0f},
        {server.url("/missing"), false, 404, "not found", "HTTP status 404", 1.0f},
        {server.url("/cut"), false, 200, std::string(500, 'p'),
         "connection closed after 500 of 1000 bytes", 0.5f},
        {server.url("/silent"), false, 0, "", "no complete answer within the timeout of 500 ms",
         0.0f},
        {server.url("/big"), false, 200, "", "body larger than the limit of 4096 bytes", 0.0f},
        {server.url("/big-chunked"), false, 200, "", "body larger than the limit of 4096 bytes",
         0.0f},
        {server.url("/loop"), false, 302, "", "more than 2 redirects", 0.0f},
        {server.url("/to-file"), false, 302, "", "unsupported address scheme", 0.0f},
        {refusing.url("/feed.xml"), false, 0, "", "connection refused or host unreachable", 0.0f},
        {"gopher://127.0.0.1/", false, 0, "", "unsupported address scheme", 0.0f},
        {"file://" DIGSITE_IMAGE_FIXTURES "/thumb.png", false, 0, "", "unsupported address scheme",
         0.0f},
        {"http://127.0.0.1:not-a-port/", false, 0, "", "malformed address", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Emptied for each case, so the comparison below sees this get alone.
        engine.journal().clear();
        auto download = http.get(c.url);
        EXPECT_EQ(engine.journal().calls(), std::vector<std::string>{"http.get " + c.url});
        // Stops the test here, since the checks that follow read a result that is only meaningful
        // once the download is over.
        ASSERT_TRUE(download->isDone()) << "headless: over before get returns";
        const HttpResult& r = download->result();
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.status, c.status);
        // A failed case with an empty expected body leaves the body unchecked, except for the size
        // bound at the end of the loop.
        if (c.ok || c.status == 404 || !c.body.empty()) {
            EXPECT_EQ(r.body, c.body);
        }
        if (c.ok) {
            EXPECT_EQ(r.error, "");
        } else {
            // An error is the reason, then " for ", then the address as requested. For "/to-file"
            // that is the server's address, not the file address it redirects to.
            EXPECT_TRUE(r.error.starts_with(c.error)) << r.error;
            EXPECT_TRUE(r.error.ends_with(" for " + c.url)) << r.error;
        }
        EXPECT_FLOAT_EQ(download->progress(), c.progress);
        EXPECT_LT(r.body.size(), settings.maxBodyBytes + 1);
    }
    EXPECT_EQ(http.inFlight(), 0);
}

// Headless runs: "file://" from local files, everything else through the real client with
// its rules, each download over when get() returns, whatever delivery the settings name.
TEST_F(CurlHttpClientTest, HeadlessRunsReadFilesAndSendEveryOtherAddressThroughTheRealClient) {
    server.route("/ok", Route{Kind::Answer, 200, "hello"});
    settings.delivery = HttpSettings::Delivery::Windowed;
    HeadlessHttpClient http(engine, clock, settings);
    // The macro must expand to a string literal, as it is joined to its neighbours at compile
    // time.
    const std::string thumb = "file://" DIGSITE_IMAGE_FIXTURES "/thumb.png";
    struct Case {
        std::string url;
        bool ok;
        std::string error;  // the start of it
        float progress;
    };
    // The second and third rows share one message: a missing file and a folder are both reported
    // as not readable.
    const Case cases[] = {
        {thumb, true, "", 1.0f},
        {"file://" DIGSITE_IMAGE_FIXTURES "/none.png", false, "no readable file", 0.0f},
        {"file://" DIGSITE_IMAGE_FIXTURES, false, "no readable file", 0.0f},  // a folder
        {server.url("/ok"), true, "", 1.0f},
        {server.url("/missing"), false, "HTTP status 404", 1.0f},
        {"gopher://127.0.0.1/", false, "unsupported address scheme", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        engine.journal().clear();
        auto download = http.get(c.url);
        EXPECT_EQ(engine.journal().calls(), std::vector<std::string>{"http.get " + c.url});
        ASSERT_TRUE(download->isDone());
        EXPECT_EQ(download->result().ok, c.ok) << download->result().error;
        EXPECT_TRUE(download->result().error.starts_with(c.error)) << download->result().error;
        EXPECT_FLOAT_EQ(download->progress(), c.progress);
    }
    // A PNG file starts with the byte 0x89 followed by the letters "PNG", hence the offset of 1.
    // On an empty body substr throws, which also fails the test.
    EXPECT_EQ(http.get(thumb)->result().body.substr(1, 3), "PNG");
    // File and gopher addresses must leave no trace at the server.
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/ok", "/missing"}));
}

// Records where and when its routine resumed after a download.
class Fetcher final : public Behaviour {
    DIGSITE_COMPONENT(Fetcher)
public:
    // Gets one entry per finished download, in order; the test stops running frames once it holds
    // two.
    std::vector<std::string> seen;
    std::thread::id resumedOn;
    // Stays -1 if the routine never resumes, which fails the test's frame check.
    int resumedInFrame = -1;

    // The addresses are taken by value because the routine outlives the call that creates it, and
    // its copies survive each suspension. The client is held by reference, so it must live until
    // the last wait is over.
    Routine fetch(HttpClient& http, std::string first, std::string second) {
        auto a = http.get(first);
        // EXPECT and not ASSERT: ASSERT expands to a plain return, which a coroutine may not
        // contain.
        EXPECT_FALSE(a->isDone()) << "windowed: get returns at once";
        co_await a->done();
        resumedOn = std::this_thread::get_id();
        resumedInFrame = static_cast<int>(time().frameCount);
        seen.push_back(a->result().body);
        // Started from a resumed routine: the client keeps delivering.
        auto b = http.get(second);
        co_await b->done();
        // A failure still adds an entry, so the frame loop ends at once and the comparison shows
        // "error".
        seen.push_back(b->result().error.empty() ? b->result().body : "error");
    }
};

TEST_F(CurlHttpClientTest, WindowedDeliveryResumesRoutinesOnTheMainThreadInAFrame) {
    settings.delivery = HttpSettings::Delivery::Windowed;
    server.route("/a", Route{Kind::Answer, 200, "first"});
    server.route("/b", Route{Kind::Answer, 200, "second"});
    CurlHttpClient http(engine, clock, settings);
    GameObject& object = engine.createObject("Fetcher");
    auto& fetcher = object.addComponent<Fetcher>();
    engine.runFrame(1.0f / 60);
    fetcher.startRoutine(fetcher.fetch(http, server.url("/a"), server.url("/b")));
    // No frame has run since the routine was started, so it reached its first get inside
    // startRoutine.
    EXPECT_EQ(http.inFlight(), 1);
    // Frames go on while the transfers run; bounded so a fault fails instead of hanging.
    for (int i = 0; i < 2000 && fetcher.seen.size() < 2; ++i) {
        // The 1/60 is only the time reported to the engine; the transfer needs real time, which
        // the sleep below provides.
        engine.runFrame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(fetcher.seen, (std::vector<std::string>{"first", "second"}));
    // The test body runs the frames, so its own thread is the one the routine must resume on.
    EXPECT_EQ(fetcher.resumedOn, std::this_thread::get_id());
    EXPECT_GT(fetcher.resumedInFrame, 1) << "delivered in a later frame's scheduler step";
    EXPECT_EQ(http.inFlight(), 0);
    EXPECT_TRUE(engine.log().lines().empty());
}

TEST_F(CurlHttpClientTest, AClientDestroyedWithTransfersInFlightFinishesNothing) {
    settings.delivery = HttpSettings::Delivery::Windowed;
    // Long enough that a timeout cannot end the transfer while the test runs.
    settings.totalTimeoutMs = 30'000;
    server.route("/silent", Route{Kind::Silent, 0, ""});
    // Declared outside the block so that it outlives the client and can be examined afterwards.
    std::shared_ptr<Download> download;
    {
        CurlHttpClient http(engine, clock, settings);
        download = http.get(server.url("/silent"));
        EXPECT_EQ(http.inFlight(), 1);
    }
    // Its pump is still on the clock; it must find the client gone.
    engine.runFrame(1.0f / 60);
    engine.runFrame(1.0f / 60);
    // Destroying the client must not complete the download, not even with an error.
    EXPECT_FALSE(download->isDone());
    EXPECT_TRUE(engine.log().lines().empty());
}

// However many downloads a feed asks for, only maxTransfers run (connect) at once, and a
// request beyond maxRequests not yet delivered fails at once with a clear error.
TEST_F(CurlHttpClientTest, TransfersAndRequestsAreBounded) {
    settings.delivery = HttpSettings::Delivery::Windowed;
    settings.totalTimeoutMs = 30'000;
    settings.maxTransfers = 2;
    // With these limits five gets are accepted, two of them running and three waiting, and the
    // sixth is refused.
    settings.maxRequests = 5;
    server.route("/silent", Route{Kind::Silent, 0, ""});
    CurlHttpClient http(engine, clock, settings);
    std::vector<std::shared_ptr<Download>> downloads;
    for (int i = 0; i < 5; ++i) downloads.push_back(http.get(server.url("/silent")));
    const std::shared_ptr<Download> over = http.get(server.url("/silent"));
    ASSERT_TRUE(over->isDone());
    EXPECT_EQ(over->result().error,
              "too many downloads at once (5 not yet finished) for " + server.url("/silent"));
    // The refused request takes no place in the count.
    EXPECT_EQ(http.inFlight(), 5);
    // Waits for both allowed transfers to reach the server. No frame runs meanwhile, so transfers
    // must start without one.
    for (int i = 0; i < 2000 && server.requests().size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Time for any further transfer to connect, were it started.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    engine.runFrame(1.0f / 60);
    EXPECT_EQ(server.requests().size(), 2u);
    for (const auto& d : downloads) EXPECT_FALSE(d->isDone());
    // The refused get is journalled too: five accepted and one refused make six.
    EXPECT_EQ(engine.journal().count("http.get " + server.url("/silent")), 6);
}

}  // namespace
}  // namespace digsite::testing
