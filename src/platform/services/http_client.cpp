/*
 * Serves downloads without a network by finishing each one before get() returns. Answers are
 * looked up first among the canned ones, then in local files, and otherwise become a failure.
 * Whatever the source, the result passes through Download::finish, which wakes any waiting
 * routine.
 */
#include "platform/services/http_client.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine.h"

namespace digsite {

void Download::finish(HttpResult result) {
    if (isDone()) return;
    // The result is stored before the signal fires, because a woken routine reads it straight
    // away.
    result_ = std::move(result);
    done_.fire();
}

void FakeHttpClient::respond(std::string url, std::string body, int status) {
    HttpResult result;
    result.status = status;
    result.ok = status >= 200 && status < 300;
    result.body = std::move(body);
    if (!result.ok) result.error = "HTTP status " + std::to_string(status);
    canned_.insert_or_assign(std::move(url), std::move(result));
}

// The status stays 0, which get() reads as "no answer arrived" and reports as progress 0; a canned
// 404 still gets progress 1.
void FakeHttpClient::fail(std::string url, std::string error) {
    HttpResult result;
    result.error = std::move(error);
    canned_.insert_or_assign(std::move(url), std::move(result));
}

std::shared_ptr<Download> FakeHttpClient::get(std::string_view url) {
    engine_.journal().record("http.get " + std::string(url));
    auto download = std::make_shared<Download>(std::string(url));
    HttpResult result = answer(url);
    // Progress is set first: the next line moves the result away and fires the signal.
    download->setProgress(result.status != 0 ? 1.0f : 0.0f);
    download->finish(std::move(result));
    return download;
}

HttpResult answerFromFile(std::string_view url) {
    HttpResult result;
    const std::filesystem::path path(url.substr(kFileScheme.size()));
    std::error_code ec;
    std::ifstream in;
    // A regular file only: a pipe or a device could hold the frame for ever.
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open() || !in) {
        result.error = "no readable file " + path.string();
        return result;
    }
    result.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    result.ok = true;
    result.status = 200;
    return result;
}

HttpResult FakeHttpClient::answer(std::string_view url) const {
    if (auto it = canned_.find(url); it != canned_.end()) return it->second;
    if (url.starts_with(kFileScheme)) return answerFromFile(url);
    HttpResult result;
    result.error = "no answer for " + std::string(url) + " in a headless run";
    return result;
}

}  // namespace digsite
