/*
 * Drives the ad test panel through its button methods and checks two things after each press: the
 * text it shows and the calls recorded in the engine's journal. The headless ad service stands in
 * for a real one, so a rewarded video closes on a later frame with an outcome the test can choose.
 * The consent state decides whether a press leads to a request or to asking again.
 */
#include <gtest/gtest.h>

#include "core/game_fixture.h"
#include "platform/ui/text.h"
#include "promo/adManagerTesting.h"

namespace digsite::testing {
namespace {

class AdPanel : public GameFixture {
protected:
    void start() {
        GameObject& root = engine.createDetached("AdTest");
        output = &engine.createObject("Output", &root).addComponent<Text>();
        panel = &root.addComponent<adManagerTesting>();
        panel->OutPut = output;
        // The root is attached after its output text is set, so the panel has it by the first
        // frame.
        engine.attach(root);
        frames(1);
        // Drops the calls made while starting, such as the splash, so a test sees just those it
        // causes.
        engine.journal().clear();
    }
    // Looks the service up on each call, as a test may replace the services. The cast to a
    // reference throws if another kind of ad service is installed.
    HeadlessAdvertising& ads() {
        return dynamic_cast<HeadlessAdvertising&>(*engine.services().ads);
    }

    // Both pointers are null until start() has run.
    adManagerTesting* panel = nullptr;
    Text* output = nullptr;
};

struct Request {
    const char* label;
    void (*press)(adManagerTesting&);
    const char* shows;
    const char* call;
};
// The rewarded row has to stay last: the consent test goes on to check how that video closes and
// which text is left.
const Request kRequests[] = {
    {"banner", [](adManagerTesting& p) { p.showBannerAd(); }, "Showing Banner ad",
     "ads.banner.show bottom smart"},
    {"interstitial", [](adManagerTesting& p) { p.showInterstitialAd(); }, "Showing interstitial",
     "ads.interstitial"},
    {"rewarded", [](adManagerTesting& p) { p.showRewardedAd(); }, "Showing rewarded ad",
     "ads.rewarded"},
};

TEST_F(AdPanel, AsksForTheSplashAtStartAndRequestsNothingWithoutConsent) {
    // Built by hand, since start() would clear the splash call from the journal before it could be
    // checked.
    GameObject& root = engine.createDetached("AdTest");
    root.addComponent<adManagerTesting>().OutPut = &root.addComponent<Text>();
    engine.attach(root);
    frames(1);
    EXPECT_EQ(journal().calls(), std::vector<std::string>{"ads.splash"});

    start();
    for (const Request& r : kRequests) {
        SCOPED_TRACE(r.label);
        engine.journal().clear();
        // Emptied before the press, so the text of the previous row cannot pass for this one.
        output->text = "";
        r.press(*panel);
        EXPECT_EQ(output->text, "Consent is not set");
        EXPECT_EQ(journal().calls(), std::vector<std::string>{"ads.consentAsked"})
            << "asked anew, nothing requested";
    }
}

TEST_F(AdPanel, WithConsentEachRequestShowsItsOwnTextAtOnce) {
    start();
    panel->setConsent();
    EXPECT_EQ(output->text, "User Consent is set");
    EXPECT_EQ(journal().calls(), std::vector<std::string>{"ads.consent true"});
    for (const Request& r : kRequests) {
        SCOPED_TRACE(r.label);
        engine.journal().clear();
        r.press(*panel);
        EXPECT_EQ(output->text, r.shows);
        EXPECT_EQ(journal().calls(), (std::vector<std::string>{"ads.consentAsked", r.call}));
    }
    // The video closes later, watched to the end: the status stays.
    engine.journal().clear();
    frames(1);
    EXPECT_EQ(
        journal().calls(),
        std::vector<std::string>{"ads.message Closed rewarded from: headless -> Completed True"});
    EXPECT_EQ(output->text, "Showing rewarded ad");
}

TEST_F(AdPanel, ARewardedVideoClosedEarlyLeavesNotAvailable) {
    start();
    panel->setConsent();
    // Chosen before the video is shown. The press still reports it as showing; the text changes on
    // the next frame, when the video closes.
    ads().setRewardedOutcome(false, "AdNet");
    panel->showRewardedAd();
    EXPECT_EQ(output->text, "Showing rewarded ad");
    engine.journal().clear();
    frames(1);
    EXPECT_EQ(journal().calls(), std::vector<std::string>{
                                     "ads.message Closed rewarded from: AdNet -> Completed False"});
    EXPECT_EQ(output->text, "not available this moment");
}

TEST_F(AdPanel, ConsentTheDeviceRememberedFromAnEarlierRunIsEnough) {
    Log log;
    consent->save(true, log);
    // The services are built again after the consent is saved, and the panel after them.
    // setConsent is not called, so the saved value alone must let the request through.
    engine.setServices(makeHeadlessServices(engine, settings()));
    start();
    panel->showInterstitialAd();
    EXPECT_EQ(output->text, "Showing interstitial");
    EXPECT_EQ(calls("ads.interstitial"), 1);
}

}  // namespace
}  // namespace digsite::testing
