/*
 * Builds the full headless service set for an engine, choosing first where the advertising consent
 * is kept.
 */
#include "platform/services/services.h"

#include "platform/engine.h"

namespace digsite {

std::unique_ptr<Services> makeHeadlessServices(Engine& engine, const ServiceSettings& settings) {
    // A store passed in wins over the data directory, and memory is the last resort, so `consent`
    // is never null when the advertising service receives it.
    std::shared_ptr<ConsentStore> consent = settings.consentStore;
    if (!consent && !settings.dataDir.empty())
        consent =
            std::make_shared<FileConsentStore>(settings.dataDir / FileConsentStore::kFileName);
    if (!consent) consent = std::make_shared<MemoryConsentStore>();

    auto services = std::make_unique<Services>();
    // The clock is made before the advertising service and the fader, because both are handed a
    // reference to it.
    services->clock = std::make_unique<ServiceClock>(engine);
    services->ads =
        std::make_unique<HeadlessAdvertising>(engine, *services->clock, std::move(consent));
    services->minimap = std::make_unique<HeadlessMinimap>(engine);
    services->fader = std::make_unique<HeadlessScreenFader>(engine, *services->clock);
    services->audio = std::make_unique<HeadlessAudio>(engine);
    services->url = std::make_unique<HeadlessUrlOpener>(engine);
    services->app = std::make_unique<HeadlessApp>(engine, settings.packageId, settings.platform,
                                                  settings.lineUp);
    services->http = std::make_unique<FakeHttpClient>(engine);
    services->settings = std::make_unique<PlayerSettings>();
    services->dataDir = settings.dataDir;
    return services;
}

}  // namespace digsite
