/*
 * Start launches a routine that waits two seconds and then makes the swap.
 */
#include "missions/earthworks/onsceneobjectexcavator.h"

#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"

namespace digsite {

void onsceneobjectexcavator::describe(TypeBuilder<onsceneobjectexcavator>& type) {
    type.field("excavator", &onsceneobjectexcavator::excavator);
}

void onsceneobjectexcavator::Start() {
    startRoutine(aa());
}

Routine onsceneobjectexcavator::aa() {
    co_await seconds(2);
    // Has to precede the switch-off below, because nothing after that point would run.
    excavator->setActive(true);
    gameObject().setActive(false);  // ends this routine
}

}  // namespace digsite
