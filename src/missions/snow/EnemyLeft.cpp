#include "missions/snow/EnemyLeft.h"

#include "core/GameManager.h"
#include "core/Preferences.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"

namespace digsite {

Ref<EnemyLeft> EnemyLeft::instance;

namespace {

std::vector<Ref<GameObject>> activeWithTag(const Engine& engine, const char* tag) {
    const std::vector<GameObject*> found = engine.findWithTag(tag);
    return std::vector<Ref<GameObject>>(found.begin(), found.end());
}

}  // namespace

void EnemyLeft::describe(TypeBuilder<EnemyLeft>& type) {
    type.field("enemiesLeft", &EnemyLeft::enemiesLeft)
        .field("killedAllEnemies", &EnemyLeft::killedAllEnemies)
        .field("enemies", &EnemyLeft::enemies)
        .field("enemies2", &EnemyLeft::enemies2)
        .field("enterTotalEnimes", &EnemyLeft::enterTotalEnimes)
        .field("myenemiesleft", &EnemyLeft::myenemiesleft)
        .field("snowdump1", &EnemyLeft::snowdump1)
        .field("snowdump2", &EnemyLeft::snowdump2)
        .field("snowtwo", &EnemyLeft::snowtwo)
        .property(
            "instance", [](const EnemyLeft&) { return instance; },
            [](EnemyLeft&, Ref<EnemyLeft> value) { instance = value; });
}

void EnemyLeft::Awake() {
    instance = this;
}

void EnemyLeft::Start() {
    myenemiesleft = enterTotalEnimes;
}

void EnemyLeft::Update() {
    enemies = activeWithTag(engine(), "SNOWW");
    enemies2 = activeWithTag(engine(), "SNOW");
    const int level = Preferences::Instance()->Level();
    if (level == 1 && enemies2.empty()) {
        snowdump1->setActive(true);
        // Pieces under a still inactive snowtwo are not found: snowdump2 opens with it for
        // one frame and closes again until the second group is cleared.
        if (enemies.empty()) {
            snowtwo->setActive(true);
            snowdump2->setActive(true);
        } else {
            snowdump2->setActive(false);
        }
    }
    if (level == 5 && enemies2.empty()) {
        snowdump1->setActive(true);
        snowtwo->setActive(true);
        snowdump2->setActive(enemies.empty());
    }
    // Every frame while it holds; the game manager acts on the first call only.
    if (level == 9 && enemies2.empty()) GameManager::Instance()->LevelComplete();
}

}  // namespace digsite
