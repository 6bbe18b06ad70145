#include "level/LevelCast.h"

#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"

namespace digsite {

void LevelCast::describe(TypeBuilder<LevelCast>& type) {
    type.field("cast", &LevelCast::cast)
        .field("placed", &LevelCast::placed)
        .field("holder", &LevelCast::holder)
        .field("position", &LevelCast::position)
        .field("rotation", &LevelCast::rotation);
}

void LevelCast::Awake() {
    // Placed while still off, so a machine's body enters the physics world at its start pose.
    if (placed) {
        // The pose is written in the holder's space, so the world pose it had is of no use.
        if (holder) placed->setParent(holder.get(), false);
        placed->setLocalPosition(position);
        placed->setLocalEulerAngles(rotation);
    }
    for (Ref<GameObject>& member : cast) member->setActive(true);
}

}  // namespace digsite
