/*
 * Runs the wait as a coroutine, so frames go on meanwhile.
 */
#include "core/SplashScene.h"

#include "platform/engine.h"

namespace digsite {

Routine SplashScene::toMainMenu() {
    co_await seconds(3);
    engine().scenes().load("MainMenu");
}

}  // namespace digsite
