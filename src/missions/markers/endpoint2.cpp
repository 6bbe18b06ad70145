/*
 * Compares the live child count with a limit for the current level on each update and, at or below
 * it, reports the level complete and freezes the driller's Rigidbody. Start stores the initial
 * count, which Update then walks down towards the live one to tally the losses. The end test reads
 * the live count, so a lagging tally doesn't delay it.
 */
#include "missions/markers/endpoint2.h"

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

void endpoint2::describe(TypeBuilder<endpoint2>& type) {
    type.field("FracturedObject", &endpoint2::FracturedObject)
        .field("Rock", &endpoint2::Rock)
        .field("excavatordriller", &endpoint2::excavatordriller)
        .field("count", &endpoint2::count)
        .field("totalChild", &endpoint2::totalChild);
}

void endpoint2::Start() {
    totalChild = static_cast<float>(gameObject().childCount());
}

void endpoint2::Update() {
    const GameObject& self = gameObject();
    if (level() == 16 && self.childCount() <= 13) completeLevel();
    if ((level() == 17 || level() == 19) && self.childCount() <= 13) completeLevel();
    if (level() == 18 && self.childCount() <= 4) completeLevel();
    if (level() == 20 && self.childCount() <= 13) completeLevel();
    // If 20 children drop to 17 in one frame, count reads 1, 2, 3 over three frames while
    // totalChild reads 19, 18, 17.
    if (totalChild > static_cast<float>(self.childCount())) {
        count += 1.0f;
        totalChild -= 1.0f;
        log().info(formatNumber(count));
    }
}

void endpoint2::completeLevel() {
    GameManager::Instance()->LevelComplete();
    GameObject& driller = *excavatordriller;
    auto* body = &driller.requireComponent<Rigidbody>();
    body->setConstraints(RigidbodyConstraints::FreezeAll);
}

}  // namespace digsite
