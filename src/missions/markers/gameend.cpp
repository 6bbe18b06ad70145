/*
 * Ends level 20 from the live child count: 14 left changes nothing, 13 completes the level and
 * freezes the driller's Rigidbody. On other levels Update only keeps the tally, which starts from
 * the child count taken in Start.
 */
#include "missions/markers/gameend.h"

#include <stdexcept>

#include "core/GameManager.h"
#include "core/Preferences.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/log/format.h"
#include "platform/physics/rigidbody.h"

namespace digsite {

namespace {
int level() {
    return Preferences::Instance()->Level();
}
}  // namespace

void gameend::describe(TypeBuilder<gameend>& type) {
    type.field("FracturedObject", &gameend::FracturedObject)
        .field("Rock", &gameend::Rock)
        .field("excavatordriller", &gameend::excavatordriller)
        .field("count", &gameend::count)
        .field("totalChild", &gameend::totalChild);
}

void gameend::Start() {
    totalChild = static_cast<float>(gameObject().childCount());
}

void gameend::Update() {
    const GameObject& self = gameObject();
    if (level() == 20 && self.childCount() <= 13) completeLevel();
    // Closes the gap by one per frame, so the tally can trail the real loss. Children added after
    // Start don't lower count; the test is simply false until the live number drops below
    // totalChild.
    if (totalChild > static_cast<float>(self.childCount())) {
        count += 1.0f;
        totalChild -= 1.0f;
        log().info(formatNumber(count));
    }
}

void gameend::completeLevel() {
    GameManager::Instance()->LevelComplete();
    GameObject& driller = *excavatordriller;
    auto* body = &driller.requireComponent<Rigidbody>();
    body->setConstraints(RigidbodyConstraints::FreezeAll);
}

}  // namespace digsite
