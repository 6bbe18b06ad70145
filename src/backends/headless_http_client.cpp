/*
 * Answers each request from a local file or through a network client kept for later calls,
 * returning a Download that is already finished.
 */
#include "backends/headless_http_client.h"

#include <string>

#include "platform/engine.h"

namespace digsite {

HeadlessHttpClient::HeadlessHttpClient(Engine& engine, ServiceClock& clock, HttpSettings settings)
    : engine_(engine), clock_(clock), settings_(settings) {
    settings_.delivery = HttpSettings::Delivery::Headless;
}

HeadlessHttpClient::~HeadlessHttpClient() = default;

std::shared_ptr<Download> HeadlessHttpClient::get(std::string_view url) {
    if (!url.starts_with(kFileScheme)) {
        if (!network_) network_ = std::make_unique<CurlHttpClient>(engine_, clock_, settings_);
        return network_->get(url);
    }
    // Recorded only here, since the network client journals its own requests and would otherwise
    // log them twice.
    engine_.journal().record("http.get " + std::string(url));
    auto download = std::make_shared<Download>(std::string(url));
    HttpResult result = answerFromFile(url);
    // Must precede finish(), whose argument moves the result away.
    download->setProgress(result.ok ? 1.0f : 0.0f);
    download->finish(std::move(result));
    return download;
}

}  // namespace digsite
