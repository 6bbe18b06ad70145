#pragma once
// The advertising package as the scripts use it: initialise, consent, banners, interstitials,
// rewarded videos, its on-screen message writer, and the splash advertisement of the second
// package. The headless package journals every call and answers the way a real one would
// without a network: consent is remembered on the device, videos close at once (in the next
// scheduler step, never inside the call, as a real package calls back later).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/consent_store.h"
#include "platform/services/service_callback.h"

namespace digsite {

class Engine;
class ServiceClock;

enum class BannerPosition : std::uint8_t { Top, Bottom };
enum class BannerType : std::uint8_t { Banner, Smart };
// "top"/"bottom", "banner"/"smart": the words of the call journal.
std::string_view bannerPositionName(BannerPosition position);
std::string_view bannerTypeName(BannerType type);

class Advertising {
public:
    static constexpr const char* kServiceName = "advertising";
    // (completed, advertiser): whether the video was watched to the end, and the name of
    // the network that served it.
    using RewardedClosed = ServiceCallback<bool, const std::string&>;
    using Closed = ServiceCallback<>;

    virtual ~Advertising() = default;

    virtual void initialize() = 0;
    // Consent, once set, is remembered on the device across app restarts.
    virtual void setConsent(bool granted) = 0;
    // Whether consent was ever set (granted or not) on this device.
    virtual bool consentAsked() = 0;
    virtual void showBanner(BannerPosition position, BannerType type) = 0;
    virtual void hideBanner() = 0;
    // `onClosed` runs when the player closes it, never inside this call.
    virtual void showInterstitial(Closed onClosed = {}) = 0;
    // `onClosed` runs when the video closes, never inside this call.
    virtual void showRewarded(RewardedClosed onClosed) = 0;
    // The package's on-screen message writer.
    virtual void message(std::string_view text) = 0;
    // The second package's splash advertisement, default configuration.
    virtual void showSplash() = 0;
};

class HeadlessAdvertising final : public Advertising {
public:
    // Reads the remembered consent from `consent` once, now.
    HeadlessAdvertising(Engine& engine, ServiceClock& clock, std::shared_ptr<ConsentStore> consent);

    void initialize() override;
    void setConsent(bool granted) override;
    bool consentAsked() override;
    void showBanner(BannerPosition position, BannerType type) override;
    void hideBanner() override;
    void showInterstitial(Closed onClosed = {}) override;
    void showRewarded(RewardedClosed onClosed) override;
    void message(std::string_view text) override;
    void showSplash() override;

    // How the following rewarded videos close; by default watched to the end, served by
    // "headless".
    void setRewardedOutcome(bool completed, std::string advertiser);

private:
    Engine& engine_;
    ServiceClock& clock_;
    std::shared_ptr<ConsentStore> store_;
    std::optional<bool> consent_;
    bool rewardedCompletes_ = true;
    std::string rewardedAdvertiser_ = "headless";
};

}  // namespace digsite
