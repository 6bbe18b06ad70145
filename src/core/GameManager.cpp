/*
 * Runs one play of a level from Start to a scene change. LevelComplete and GameOver each set their
 * own flag and start a routine only if the other flag is still clear, so one outcome is shown. The
 * buttons switch panels and time scale or load a scene, and the level number travels between
 * scenes in Preferences. Levels are counted from the level manager's list, so levelManager must be
 * set before an outcome or btn_Next needs the count.
 */
#include "core/GameManager.h"

#include "core/LevelManager.h"
#include "core/Preferences.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/services/services.h"

namespace digsite {

Ref<GameManager> GameManager::instance_;

void GameManager::describe(TypeBuilder<GameManager>& type) {
    type.field("pnLevelComplete", &GameManager::pnLevelComplete)
        .field("pnLevelCompletetwo", &GameManager::pnLevelCompletetwo)
        .field("pnGamePlay", &GameManager::pnGamePlay)
        .field("pnGameOver", &GameManager::pnGameOver)
        .field("pnPause", &GameManager::pnPause)
        .field("pnPleaseWait", &GameManager::pnPleaseWait)
        .field("levelManager", &GameManager::levelManager)
        .field("isCompleted", &GameManager::isCompleted)
        .field("isOver", &GameManager::isOver)
        .op("LevelComplete", &GameManager::LevelComplete)
        .op("GameOver", &GameManager::GameOver)
        .op("btn_pause", &GameManager::btn_pause)
        .op("btn_resume", &GameManager::btn_resume)
        .op("btn_Next", &GameManager::btn_Next)
        .op("btn_Replay", &GameManager::btn_Replay)
        .op("btn_MainMenu", &GameManager::btn_MainMenu)
        .op("btn_moreFun", &GameManager::btn_moreFun);
}

void GameManager::Awake() {
    instance_ = this;
}

void GameManager::Start() {
    Services& services = engine().services();
    services.ads->hideBanner();
    services.ads->showBanner(BannerPosition::Top, BannerType::Banner);
    services.ads->showInterstitial();
    // Undoes the pauseAll that levelCompleteRoutine leaves behind when the next play begins.
    services.audio->resumeAll();
    pnPleaseWait->setActive(false);
    // A manager bound by the content wins; the scene is searched only when the field is empty.
    if (!levelManager) levelManager = LevelManager::FindInScene(engine());
}

int GameManager::levelCount() const {
    return static_cast<int>(levelManager->Levels.size());
}

void GameManager::LevelComplete() {
    // A repeated call stops here, so the advertisement and the unlock happen once per play.
    if (isCompleted) return;
    isCompleted = true;
    log().info("Level Complete Fun");
    // The flag above is set even after a game over, but then no panel opens and nothing is
    // unlocked.
    if (!isOver) startRoutine(levelCompleteRoutine());
}

Routine GameManager::levelCompleteRoutine() {
    log().info("Level Complete");
    engine().services().ads->showInterstitial();
    auto prefs = Preferences::Instance();
    // Only finishing the newest open level opens another. With 12 levels, level 3 at unlock 3
    // gives 4; replaying level 2 changes nothing, and level 12 at unlock 12 stays at 12.
    if (prefs->Level() == prefs->LevelUnlock() && prefs->LevelUnlock() < levelCount())
        prefs->setLevelUnlock(prefs->LevelUnlock() + 1);
    pnGamePlay->setActive(false);
    // Depends on the level just played, so level 10 shows this panel on every completion, replays
    // included.
    if (prefs->Level() == 10)
        pnLevelCompletetwo->setActive(true);
    else
        pnLevelComplete->setActive(true);
    co_await seconds(2);
    engine().services().audio->pauseAll();
}

void GameManager::GameOver() {
    if (isOver) return;
    isOver = true;
    log().info("Game Over Fun");
    if (!isCompleted) startRoutine(gameOverRoutine());
}

Routine GameManager::gameOverRoutine() {
    engine().services().ads->showInterstitial();
    pnGameOver->setActive(true);
    pnGamePlay->setActive(false);
    // There is no wait in this routine; co_return is what makes the function a coroutine.
    co_return;
}

void GameManager::btn_pause() {
    // The scale stays 0 until btn_resume, btn_MainMenu or the Start of the next scene's
    // LoadingScene sets it back to 1.
    engine().setTimeScale(0);
    pnGamePlay->setActive(false);
    pnPause->setActive(true);
    engine().services().ads->showInterstitial();
}

void GameManager::btn_resume() {
    engine().setTimeScale(1);
    pnGamePlay->setActive(true);
    pnPause->setActive(false);
}

void GameManager::btn_Next() {
    auto prefs = Preferences::Instance();
    // On the last level the number stays put, so the same level is loaded again.
    if (prefs->Level() < levelCount()) prefs->setLevel(prefs->Level() + 1);
    pnPleaseWait->setActive(true);
    engine().scenes().load("LoadingScene");
}

void GameManager::btn_Replay() {
    pnPleaseWait->setActive(true);
    engine().scenes().load("LoadingScene");
}

void GameManager::btn_MainMenu() {
    // This way skips the loading scene, which would otherwise restore the time scale after a
    // pause.
    engine().setTimeScale(1);
    startRoutine(mainMenuRoutine());
}

Routine GameManager::mainMenuRoutine() {
    pnPleaseWait->setActive(true);
    co_await seconds(0.1);
    engine().scenes().load("MainMenu");
}

}  // namespace digsite
