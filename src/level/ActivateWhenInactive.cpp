#include "level/ActivateWhenInactive.h"

#include "platform/content/type_registry.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"

namespace digsite {

void ActivateWhenInactive::describe(TypeBuilder<ActivateWhenInactive>& type) {
    type.field("watched", &ActivateWhenInactive::watched)
        .field("target", &ActivateWhenInactive::target)
        .choice("watches", &ActivateWhenInactive::watches, {"object", "renderer"})
        .field("done", &ActivateWhenInactive::done);
}

// A per-frame look rather than a hook on the watched object: neither deactivation nor a
// renderer switched off has an observer, and one flag read a frame costs less than teaching
// the engine to broadcast them.
void ActivateWhenInactive::Update() {
    if (done) return;
    // Set before the reads: content missing either object (or the watched renderer) is one
    // error, not one a frame.
    done = true;
    const bool on = watches == "renderer" ? watched->requireComponent<Renderer>().isEnabled()
                                          : watched->isActive();
    if (on) {
        done = false;
        return;
    }
    target->setActive(true);
}

}  // namespace digsite
