/*
 * Start sets a timer that calls LateStart to load the game, while the bar fills independently from
 * frame times and does not decide when loading happens.
 */
#include "core/LoadingScene.h"

#include <algorithm>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/services/services.h"
#include "platform/ui/image.h"

namespace digsite {

void LoadingScene::describe(TypeBuilder<LoadingScene>& type) {
    type.op("LateStart", &LoadingScene::LateStart);
}

void LoadingScene::Start() {
    // btn_Replay and btn_Next can arrive here with time still stopped.
    engine().setTimeScale(1);
    invoke([this] { LateStart(); }, 5.0f);
    engine().services().ads->hideBanner();
    engine().services().ads->showBanner(BannerPosition::Top, BannerType::Banner);
}

void LoadingScene::LateStart() {
    engine().scenes().load("Game");
}

void load::Update() {
    Image& image = *Ref<Image>(gameObject().getComponent<Image>());
    // A frame of 0.05 seconds adds 0.01; the clamp holds the bar at full.
    image.fillAmount = std::clamp(image.fillAmount + time().deltaTime * 0.2f, 0.0f, 1.0f);
}

}  // namespace digsite
