/*
 * Stands in for an advertising package by writing each request to the engine's journal. Showing a
 * video also queues its close callback on the service clock, while consent is kept both in memory
 * and in the shared store.
 */
#include "platform/services/advertising.h"

#include "platform/engine.h"
#include "platform/services/service_clock.h"

namespace digsite {

std::string_view bannerPositionName(BannerPosition position) {
    return position == BannerPosition::Top ? "top" : "bottom";
}

std::string_view bannerTypeName(BannerType type) {
    return type == BannerType::Smart ? "smart" : "banner";
}

HeadlessAdvertising::HeadlessAdvertising(Engine& engine, ServiceClock& clock,
                                         std::shared_ptr<ConsentStore> consent)
    : engine_(engine), clock_(clock), store_(std::move(consent)) {
    // The store is read only here; later questions are answered from consent_, which setConsent()
    // keeps in step with the store.
    consent_ = store_->load(engine_.log());
}

void HeadlessAdvertising::initialize() {
    engine_.journal().record("ads.initialize");
}

void HeadlessAdvertising::setConsent(bool granted) {
    engine_.journal().record(granted ? "ads.consent true" : "ads.consent false");
    consent_ = granted;
    store_->save(granted, engine_.log());
}

bool HeadlessAdvertising::consentAsked() {
    engine_.journal().record("ads.consentAsked");
    // A stored refusal counts as asked: consent_ holding false still has a value, and only an
    // empty optional means never asked.
    return consent_.has_value();
}

void HeadlessAdvertising::showBanner(BannerPosition position, BannerType type) {
    std::string call = "ads.banner.show ";
    call += bannerPositionName(position);
    call += ' ';
    call += bannerTypeName(type);
    engine_.journal().record(std::move(call));
}

void HeadlessAdvertising::hideBanner() {
    engine_.journal().record("ads.banner.hide");
}

void HeadlessAdvertising::showInterstitial(Closed onClosed) {
    engine_.journal().record("ads.interstitial");
    if (!onClosed) return;
    Engine* engine = &engine_;
    // A delay of 0.0 still goes through the clock, so the callback runs after this call has
    // returned. The lambda holds the engine pointer rather than this service, and owns the
    // callback by move.
    clock_.after(0.0, [engine, onClosed = std::move(onClosed)] {
        onClosed.run(*engine, "interstitial closed");
    });
}

void HeadlessAdvertising::showRewarded(RewardedClosed onClosed) {
    engine_.journal().record("ads.rewarded");
    if (!onClosed) return;
    Engine* engine = &engine_;
    // The outcome is copied at the time of the call, so a setRewardedOutcome() made before the
    // callback runs affects only later videos.
    clock_.after(0.0, [engine, onClosed = std::move(onClosed), completed = rewardedCompletes_,
                       advertiser = rewardedAdvertiser_] {
        onClosed.run(*engine, "rewarded video closed", completed, advertiser);
    });
}

void HeadlessAdvertising::message(std::string_view text) {
    std::string call = "ads.message ";
    call += text;
    engine_.journal().record(std::move(call));
}

void HeadlessAdvertising::showSplash() {
    engine_.journal().record("ads.splash");
}

void HeadlessAdvertising::setRewardedOutcome(bool completed, std::string advertiser) {
    rewardedCompletes_ = completed;
    rewardedAdvertiser_ = std::move(advertiser);
}

}  // namespace digsite
