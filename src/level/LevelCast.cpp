#include "level/LevelCast.h"

#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"

namespace digsite {

void LevelCast::describe(TypeBuilder<LevelCast>& type) {
    type.field("cast", &LevelCast::cast)
        .field("placed", &LevelCast::placed)
        .field("position", &LevelCast::position)
        .field("rotation", &LevelCast::rotation);
}

void LevelCast::Awake() {
    // Placed while still off, so a machine's body enters the physics world at its start pose.
    if (placed) {
        placed->setLocalPosition(position);
        placed->setLocalEulerAngles(rotation);
    }
    for (Ref<GameObject>& member : cast) member->setActive(true);
}

}  // namespace digsite
