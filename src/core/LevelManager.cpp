/*
 * Start settles the level number first, from the test switch or Preferences, then mends it, places
 * the player and finally activates one level root. After that curLevel and the stored level agree,
 * which GameManager relies on when it reads the store for unlocking and for the next level. Levels
 * count from 1, while both lists are indexed from 0.
 */
#include "core/LevelManager.h"

#include <stdexcept>
#include <string>

#include "core/Preferences.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"

namespace digsite {

void LevelManager::describe(TypeBuilder<LevelManager>& type) {
    type.field("Levels", &LevelManager::Levels)
        .field("Player", &LevelManager::Player)
        .field("respawnPlayer", &LevelManager::respawnPlayer)
        .field("playerSpawns", &LevelManager::playerSpawns)
        .field("curLevel", &LevelManager::curLevel)
        .field("testLevel", &LevelManager::testLevel)
        .field("testLevelNum", &LevelManager::testLevelNum);
}

LevelManager* LevelManager::FindInScene(Engine& engine) {
    for (GameObject* root : engine.roots())
        if (auto* found = root->getComponentInChildren<LevelManager>()) return found;
    return nullptr;
}

void LevelManager::Start() {
    auto prefs = Preferences::Instance();
    // The test level is written to the store too, so completion and btn_Next carry on from it.
    if (testLevel) {
        curLevel = testLevelNum;
        prefs->setLevel(testLevelNum);
    } else {
        curLevel = prefs->Level();
    }
    // A damaged store may name a level the scene does not have; every reader indexes its
    // per-level lists with it, so it is mended in the store once, here, for all of them.
    const int count = static_cast<int>(Levels.size());
    // With 8 levels, a stored 0 becomes 1 and a stored 11 becomes 8.
    if (count > 0 && (curLevel < 1 || curLevel > count)) {
        const int mended = curLevel < 1 ? 1 : count;
        log().warning("stored level " + std::to_string(curLevel) + " is outside 1.." +
                      std::to_string(count) + "; playing level " + std::to_string(mended));
        curLevel = mended;
        prefs->setLevel(mended);
    }
    // After the mending this can only be true when Levels is empty.
    if (curLevel < 1 || curLevel > count)
        throw std::runtime_error("field `Levels` has no root for level " +
                                 std::to_string(curLevel));
    const auto index = static_cast<std::size_t>(curLevel - 1);
    // The spawn list is needed only when a player is set and respawning is on; otherwise it may be
    // empty or short.
    if (Player && respawnPlayer) {
        if (index >= playerSpawns.size())
            throw std::runtime_error("field `playerSpawns` has no spawn point for level " +
                                     std::to_string(curLevel));
        GameObject& spawn = *playerSpawns[index];
        Player->setPosition(spawn.position());
        Player->setRotation(spawn.rotation());
    }
    // Comes last, so the player already stands at the spawn point when the level's objects become
    // active.
    Levels[index]->setActive(true);
    log().info("level " + std::to_string(Preferences::Instance()->Level()));
}

}  // namespace digsite
