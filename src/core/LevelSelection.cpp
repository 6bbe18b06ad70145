/*
 * Start reads the highest unlocked level once and sets every button to open or locked; later
 * changes to the store do not reach the buttons until the scene starts again. A press goes through
 * btnSelectLevel, which stores the level before the routine loads the loading scene, and
 * LevelManager picks it up from there.
 */
#include "core/LevelSelection.h"

#include <algorithm>
#include <string>

#include "core/Preferences.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/services/audio_source.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace digsite {

void LevelSelection::describe(TypeBuilder<LevelSelection>& type) {
    type.asset("BtnClickClip", &LevelSelection::BtnClickClip)
        .field("srcBtnClick", &LevelSelection::srcBtnClick)
        .field("levels", &LevelSelection::levels)
        .asset("lockSprite", &LevelSelection::lockSprite)
        .field("multipleLocks", &LevelSelection::multipleLocks)
        .field("multipleLockSprite", &LevelSelection::multipleLockSprite, ListCodec<AssetCodec>{})
        .op("btnSelectLevel", &LevelSelection::btnSelectLevel)
        .op("btn_back", &LevelSelection::btn_back);
}

void LevelSelection::Start() {
    Services& services = engine().services();
    services.ads->hideBanner();
    services.ads->showBanner(BannerPosition::Top, BannerType::Banner);
    // Replaces any source the content bound to this field.
    srcBtnClick = &gameObject().addComponent<AudioSource>();
    // The scene may be entered with time still stopped by a pause.
    engine().setTimeScale(1);

    const int count = static_cast<int>(levels.size());
    int unlocked = Preferences::Instance()->LevelUnlock();
    // A damaged store may hold an unlock outside the list; below 1 would lock every level
    // and leave the player stuck, so the first level always stays open.
    if (count > 0 && (unlocked < 1 || unlocked > count)) {
        // With 12 buttons, 0 becomes 1 and 40 becomes 12. The count test above also keeps the
        // bounds of clamp in order. Only the local value is mended; the store keeps its number.
        const int mended = std::clamp(unlocked, 1, count);
        log().warning("stored levelUnlock " + std::to_string(unlocked) + " is outside 1.." +
                      std::to_string(count) + "; offering up to level " + std::to_string(mended));
        unlocked = mended;
    }
    for (int i = 0; i < count; ++i) {
        Button& button = *levels[static_cast<std::size_t>(i)];
        GameObject* lock = button.gameObject().find("lock");
        // The index starts at 0 and levels at 1: with unlocked at 3, buttons 0 to 2 are open and
        // button 3 is the first locked one.
        if (i > unlocked - 1) {
            button.setEnabled(false);
            if (!lock) throw MissingReference("lock");
            Image& image = *Ref<Image>(lock->getComponent<Image>());
            // The picture is picked by button index, not by a count of locked ones, so the list
            // needs entries for the open levels as well; at() throws when it is too short.
            image.sprite =
                multipleLocks ? multipleLockSprite.at(static_cast<std::size_t>(i)) : lockSprite;
        } else {
            button.setEnabled(true);
            if (!lock) throw MissingReference("lock");
            lock->setActive(false);
        }
    }
}

// Takes a level counted from 1 and does not compare it with the unlock; locked levels are held
// back by their disabled buttons.
void LevelSelection::btnSelectLevel(int levelNum) {
    Preferences::Instance()->setLevel(levelNum);
    startRoutine(toLoadingScene());
}

Routine LevelSelection::toLoadingScene() {
    co_await seconds(0);
    engine().scenes().load("LoadingScene");
}

void LevelSelection::btn_back() {
    engine().scenes().load("MainMenu");
}

}  // namespace digsite
