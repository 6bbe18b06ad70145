#pragma once
// A panel for trying out the advertising set-up: at scene start it asks the second package
// for its splash advertisement; four buttons grant consent and request a banner, an
// interstitial and a rewarded video, and a label reports what happened. Requests wait for
// consent, which the advertising package is asked about on every press.
// Level content sets: `OutPut` (the status label); the buttons bind to the operations.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class Text;
template <class T>
class TypeBuilder;

class adManagerTesting final : public Behaviour {
    DIGSITE_COMPONENT(adManagerTesting)
public:
    Ref<Text> OutPut;

    void Start() override;

    void setConsent();
    void showBannerAd();
    void showInterstitialAd();
    void showRewardedAd();

    static void describe(TypeBuilder<adManagerTesting>& type);

private:
    // The advertising package calls it when a rewarded video closes.
    void CompleteMethod(bool completed, const std::string& advertiser);
    void show(const char* text);
};

}  // namespace digsite
