#include "level/ActivateWhenInactive.h"

#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"

namespace digsite {

void ActivateWhenInactive::describe(TypeBuilder<ActivateWhenInactive>& type) {
    type.field("watched", &ActivateWhenInactive::watched)
        .field("target", &ActivateWhenInactive::target)
        .field("done", &ActivateWhenInactive::done);
}

// A per-frame look rather than a hook on the watched object: deactivation has no observer,
// and one flag read a frame costs less than teaching the engine to broadcast it.
void ActivateWhenInactive::Update() {
    if (done) return;
    // Set before the reads: content missing either object is one error, not one a frame.
    done = true;
    if (watched->isActive()) {
        done = false;
        return;
    }
    target->setActive(true);
}

}  // namespace digsite
