/*
 * Registers the fields and button operations with the type system, then prepares the menu each
 * time its scene starts. Start creates the audio source that every button operation plays through
 * PlaySound before doing its own work, so Start must have run before a press. Play changes scene,
 * and the two link buttons build their address from the build settings.
 */
#include "core/MainMenuUI.h"

#include <string>

#include "core/Preferences.h"
#include "core/build_settings.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/services/audio_source.h"
#include "platform/services/services.h"

namespace digsite {

void MainMenuUI::describe(TypeBuilder<MainMenuUI>& type) {
    type.asset("BtnClickClip", &MainMenuUI::BtnClickClip)
        .field("srcBtnClick", &MainMenuUI::srcBtnClick)
        .field("TemporaryLoading", &MainMenuUI::TemporaryLoading)
        .op("btn_Play", &MainMenuUI::btn_Play)
        .op("btn_RemoveAds", &MainMenuUI::btn_RemoveAds)
        .op("btn_More_Fun", &MainMenuUI::btn_More_Fun)
        .op("btn_rate_Now", &MainMenuUI::btn_rate_Now)
        .op("PlaySound", &MainMenuUI::PlaySound);
}

void MainMenuUI::Start() {
    Services& services = engine().services();
    if (services.ads->consentAsked()) {
        services.ads->showSplash();
        services.ads->showBanner(BannerPosition::Top, BannerType::Banner);
    }
    // Made in code rather than set by content; PlaySound dereferences it without a check.
    srcBtnClick = &gameObject().addComponent<AudioSource>();
    TemporaryLoading->setActive(false);
    services.audio->resumeAll();
    // Ends any pause or altered time scale that was still in force when the menu loaded.
    engine().setTimeScale(1);

    auto prefs = Preferences::Instance();
    // The setter also saves and flushes the whole record. A first run reads 1 and stores 2, so the
    // multiple of 8 below is first met on the seventh visit.
    prefs->setRateUs(prefs->RateUs() + 1);
    log().info(std::to_string(prefs->RateUs()));
    if (prefs->RateUs() % 8 == 0) log().info("in rateus");
}

void MainMenuUI::btn_Play() {
    PlaySound();
    engine().scenes().load("LevelSelection");
}

void MainMenuUI::btn_RemoveAds() {
    PlaySound();
}

void MainMenuUI::btn_More_Fun() {
    PlaySound();
    engine().services().url->open(build::storeDeveloperPage());
}

void MainMenuUI::btn_rate_Now() {
    PlaySound();
    engine().services().url->open(build::storeAppPage(engine().services().app->packageId()));
}

void MainMenuUI::PlaySound() {
    srcBtnClick->clip = BtnClickClip;
    srcBtnClick->play();
}

}  // namespace digsite
