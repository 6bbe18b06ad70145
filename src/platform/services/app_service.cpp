#include "platform/services/app_service.h"

#include "platform/engine.h"

namespace digsite {

std::string_view platformName(Platform platform) {
    switch (platform) {
        case Platform::Android:
            return "android";
        case Platform::IPhone:
            return "iphone";
        case Platform::Other:
            break;
    }
    return "other";
}

std::optional<Platform> parsePlatform(std::string_view name) {
    // Goes through platformName(), so both directions share one spelling; the match is exact, and
    // "Android" gives nothing.
    for (Platform p : {Platform::Android, Platform::IPhone, Platform::Other})
        if (platformName(p) == name) return p;
    return std::nullopt;
}

void HeadlessApp::quit() {
    engine_.journal().record("app.quit");
    // Only raises a flag; the caller carries on running.
    quitRequested_ = true;
}

void HeadlessApp::switchLineUp(const std::string& name) {
    engine_.journal().record("app.switchLineUp " + name);
    // A second request before the first is taken replaces it, and lineUp() keeps its old value.
    switch_ = name;
}

std::optional<std::string> HeadlessApp::takeLineUpSwitch() {
    std::optional<std::string> taken = std::move(switch_);
    // Needed because a moved-from optional still holds a value; without it the next call would
    // report a switch again.
    switch_.reset();
    return taken;
}

}  // namespace digsite
