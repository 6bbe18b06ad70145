#pragma once
// The services of a windowed run. Each journals its calls exactly as its headless twin, so
// the same scripts leave the same journal in both, and does the real thing besides:
//   - audio plays through SDL2_mixer (WindowedAudio);
//   - links open in the desktop's browser through the safe opener (no shell);
//   - downloads go over the network without holding the frame (libcurl, windowed delivery);
//   - the minimap, the fader and the animators keep the headless models, which hold all
//     their state as data: the renderer draws the overlays and markers the minimap service
//     has registered, paints the fader's opacity() over the frame, and the animator player
//     moves what the animators' states name.
// Advertising stays the headless package: a desktop build shows no advertisements.

#include <filesystem>
#include <memory>

#include "platform/services/services.h"

namespace digsite {

class Engine;
class WindowedAudio;

struct WindowedServices {
    std::unique_ptr<Services> services;
    WindowedAudio* audio = nullptr;  // owned by services
};

WindowedServices makeWindowedServices(Engine& engine, const ServiceSettings& settings,
                                      const std::filesystem::path& contentDir, float volume);

// Journals "url.open URL", then hands the address to xdg-open (unless the policy refuses it).
class DesktopUrlOpener final : public UrlOpener {
public:
    explicit DesktopUrlOpener(Engine& engine);
    ~DesktopUrlOpener() override;
    void open(std::string_view url) override;

private:
    Engine& engine_;
    std::unique_ptr<UrlOpener> journal_;
    std::unique_ptr<UrlOpener> desktop_;
};

}  // namespace digsite
