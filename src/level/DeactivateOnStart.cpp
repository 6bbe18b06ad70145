#include "level/DeactivateOnStart.h"

#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"

namespace digsite {

void DeactivateOnStart::describe(TypeBuilder<DeactivateOnStart>& type) {
    type.field("targets", &DeactivateOnStart::targets);
}

// In list order; an empty or destroyed entry ends the list there with one error line, the
// ones before it staying off.
void DeactivateOnStart::Start() {
    for (const Ref<GameObject>& target : targets) target->setActive(false);
}

}  // namespace digsite
