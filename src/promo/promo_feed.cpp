/*
 * Builds feed addresses, picks the one for a platform and decodes a finished thumbnail download.
 * The override is one string shared by the whole process, and a promotion copies it when it
 * awakes, so later changes don't reach it.
 */
#include "promo/promo_feed.h"

#include "backends/image_decoder.h"

namespace digsite::promo {

namespace {
// Built on first use, so a call during another file's static initialisation still finds a
// constructed string.
std::string& overrideUrl() {
    static std::string url;
    return url;
}
}  // namespace

std::string feedUrl(std::string_view path) {
    std::string url(kFeedHost);
    url += path;
    return url;
}

void setFeedOverride(std::string url) {
    overrideUrl() = std::move(url);
}

const std::string& feedOverride() {
    return overrideUrl();
}

// Returns one of its arguments by reference: a temporary passed here must not be used after the
// calling expression ends.
const std::string& feedAddressFor(Platform platform, const std::string& android,
                                  const std::string& iphone, const std::string& other) {
    switch (platform) {
        case Platform::Android:
            return android;
        case Platform::IPhone:
            return iphone;
        case Platform::Other:
            break;
    }
    return other;
}

std::shared_ptr<const DecodedImage> decodeThumbnail(const Download& download) {
    const HttpResult& result = download.result();
    if (!result.ok) throw std::runtime_error("thumbnail " + download.url() + ": " + result.error);
    try {
        return std::make_shared<const DecodedImage>(decodeImage(result.body));
    } catch (const ImageError& e) {
        throw std::runtime_error("thumbnail " + download.url() + ": " + e.what());
    }
}

}  // namespace digsite::promo
