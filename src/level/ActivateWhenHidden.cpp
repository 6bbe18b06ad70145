#include "level/ActivateWhenHidden.h"

#include "platform/content/type_registry.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"

namespace digsite {

void ActivateWhenHidden::describe(TypeBuilder<ActivateWhenHidden>& type) {
    type.field("watched", &ActivateWhenHidden::watched)
        .field("target", &ActivateWhenHidden::target)
        .field("done", &ActivateWhenHidden::done);
}

// A per-frame look, as ActivateWhenInactive's: a renderer switched off has no observer.
void ActivateWhenHidden::Update() {
    if (done) return;
    // Set before the reads: content missing an object or the renderer is one error, not one
    // a frame.
    done = true;
    if (watched->requireComponent<Renderer>().isEnabled()) {
        done = false;
        return;
    }
    target->setActive(true);
}

}  // namespace digsite
