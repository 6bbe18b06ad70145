/*
 * Drives the advertising service from buttons and reports each step in the `OutPut` label. The
 * banner, interstitial and rewarded operations first check consentAsked and stop with a message
 * when it is false, so setConsent normally comes before them. The rewarded ad also reports back
 * later, through CompleteMethod.
 */
#include "promo/adManagerTesting.h"

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/log/format.h"
#include "platform/services/services.h"
#include "platform/ui/text.h"

namespace digsite {

void adManagerTesting::describe(TypeBuilder<adManagerTesting>& type) {
    type.field("OutPut", &adManagerTesting::OutPut)
        .op("setConsent", &adManagerTesting::setConsent)
        .op("showBannerAd", &adManagerTesting::showBannerAd)
        .op("showInterstitialAd", &adManagerTesting::showInterstitialAd)
        .op("showRewardedAd", &adManagerTesting::showRewardedAd);
}

void adManagerTesting::Start() {
    // Called at scene start without the consent check that the other ads go through.
    engine().services().ads->showSplash();
}

void adManagerTesting::setConsent() {
    engine().services().ads->setConsent(true);
    show("User Consent is set");
}

void adManagerTesting::showBannerAd() {
    Advertising& ads = *engine().services().ads;
    if (!ads.consentAsked()) {
        show("Consent is not set");
        return;
    }
    ads.showBanner(BannerPosition::Bottom, BannerType::Smart);
    show("Showing Banner ad");
}

void adManagerTesting::showInterstitialAd() {
    Advertising& ads = *engine().services().ads;
    if (!ads.consentAsked()) {
        show("Consent is not set");
        return;
    }
    ads.showInterstitial();
    // Says that the ad was requested; no result of the call is looked at.
    show("Showing interstitial");
}

void adManagerTesting::showRewardedAd() {
    Advertising& ads = *engine().services().ads;
    if (!ads.consentAsked()) {
        show("Consent is not set");
        return;
    }
    ads.showRewarded(
        Advertising::RewardedClosed(*this, [this](bool completed, const std::string& advertiser) {
            CompleteMethod(completed, advertiser);
        }));
    show("Showing rewarded ad");
}

// Sends the outcome to the service's message call in both cases, but changes the label only when
// the ad was not completed.
void adManagerTesting::CompleteMethod(bool completed, const std::string& advertiser) {
    engine().services().ads->message("Closed rewarded from: " + advertiser + " -> Completed " +
                                     formatFlag(completed));
    if (!completed) show("not available this moment");
}

void adManagerTesting::show(const char* text) {
    // Replaces the former text, so the label holds just the latest status.
    OutPut->text = text;
}

}  // namespace digsite
