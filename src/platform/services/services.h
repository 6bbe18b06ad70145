#pragma once
// The platform services the scripts call, reached as engine().services().ads and so on. Each
// is an interface; the headless set (makeHeadlessServices) records every call in the
// engine's call journal, the windowed set (src/frontend/) draws or plays it.
//
// Each member is a ServiceSlot rather than a bare pointer: an engine without that service
// installed (engine-only tests, tools) makes a script's call fail as one guarded ERROR line
// naming the missing service instead of crashing the process.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/services/advertising.h"
#include "platform/services/app_service.h"
#include "platform/services/audio.h"
#include "platform/services/consent_store.h"
#include "platform/services/http_client.h"
#include "platform/services/minimap_service.h"
#include "platform/services/player_settings.h"
#include "platform/services/screen_fader.h"
#include "platform/services/service_clock.h"
#include "platform/services/url_opener.h"

namespace digsite {

class Engine;

template <class T>
class ServiceSlot {
public:
    ServiceSlot() = default;
    ServiceSlot(std::unique_ptr<T> service) : service_(std::move(service)) {}
    ServiceSlot& operator=(std::unique_ptr<T> service) {
        service_ = std::move(service);
        return *this;
    }

    // nullptr when none is installed.
    T* get() const { return service_.get(); }
    explicit operator bool() const { return service_ != nullptr; }
    // Throws std::logic_error naming the service when none is installed.
    T& operator*() const {
        if (!service_)
            throw std::logic_error(std::string("no ") + T::kServiceName + " service is installed");
        return *service_;
    }
    T* operator->() const { return &**this; }

private:
    std::unique_ptr<T> service_;
};

struct Services {
    // First: the headless services keep time on it, so it must outlive them.
    std::unique_ptr<ServiceClock> clock;

    ServiceSlot<Advertising> ads;
    ServiceSlot<MinimapService> minimap;
    ServiceSlot<ScreenFader> fader;
    ServiceSlot<AudioService> audio;
    ServiceSlot<UrlOpener> url;
    ServiceSlot<AppService> app;
    ServiceSlot<HttpClient> http;
    // The settings screen's values (the window applies them; headless they are only kept).
    ServiceSlot<PlayerSettings> settings;
    // The device data folder (ServiceSettings::dataDir); empty: nothing is kept on disk.
    std::filesystem::path dataDir;
};

struct ServiceSettings {
    std::string packageId{kDefaultPackageId};
    Platform platform = Platform::Other;
    // The device data directory: the advertising consent is remembered in a file of its own
    // there (FileConsentStore::kFileName), apart from the progress store. Empty: remembered
    // in memory for this services object only.
    std::filesystem::path dataDir;
    // When set, consent is remembered here instead, e.g. one MemoryConsentStore shared by
    // every restart of a run that must leave nothing on disk.
    std::shared_ptr<ConsentStore> consentStore;
    // The line-up the run plays (AppService::lineUp); empty: none to choose between.
    std::string lineUp;
};

// Every service, journaling into engine.journal(). HTTP is a FakeHttpClient (canned answers
// and "file://" only), so engine and script tests never reach a network; the app and the
// window replace it with a real client from src/backends/. Install with engine.setServices(...)
// before the first scene loads: overlays and markers register with the minimap service as
// they go live. The advertising consent is read once, now.
std::unique_ptr<Services> makeHeadlessServices(Engine& engine, const ServiceSettings& settings);

}  // namespace digsite
