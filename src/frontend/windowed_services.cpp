/*
 * Builds a complete headless set of services, then replaces its audio, link and download members
 * with ones that act on the machine; whatever is not replaced stays headless.
 */
#include "frontend/windowed_services.h"

#include "backends/curl_http_client.h"
#include "backends/xdg_url_opener.h"
#include "frontend/windowed_audio.h"
#include "platform/engine.h"

namespace digsite {

DesktopUrlOpener::DesktopUrlOpener(Engine& engine)
    : engine_(engine),
      journal_(std::make_unique<HeadlessUrlOpener>(engine)),
      desktop_(std::make_unique<XdgUrlOpener>(engine.log())) {}

DesktopUrlOpener::~DesktopUrlOpener() = default;

void DesktopUrlOpener::open(std::string_view url) {
    journal_->open(url);
    desktop_->open(url);
}

WindowedServices makeWindowedServices(Engine& engine, const ServiceSettings& settings,
                                      const std::filesystem::path& contentDir, float volume) {
    WindowedServices out;
    // This comes first because the lines below overwrite members of this set, and the download
    // client borrows its clock.
    out.services = makeHeadlessServices(engine, settings);
    auto audio =
        std::make_unique<WindowedAudio>(engine, contentDir, AudioVolumes{volume, 1.0f, 1.0f});
    // Taken before the move, which leaves `audio` empty; the pointer lasts only while `services`
    // keeps this object.
    out.audio = audio.get();
    out.services->audio = std::move(audio);
    out.services->url = std::make_unique<DesktopUrlOpener>(engine);
    out.services->http =
        std::make_unique<CurlHttpClient>(engine, *out.services->clock, HttpSettings{});
    return out;
}

}  // namespace digsite
