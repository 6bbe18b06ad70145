/*
 * The first Awake claims the static flag and hands its object to the engine; each later one
 * destroys its own object.
 */
#include "core/KeepAcrossScenes.h"

#include "platform/content/type_registry.h"
#include "platform/engine.h"

namespace digsite {

bool KeepAcrossScenes::created = false;

void KeepAcrossScenes::describe(TypeBuilder<KeepAcrossScenes>& type) {
    // The flag is static and has no pointer to member, so accessors expose it in place of field().
    type.property(
        "created", [](const KeepAcrossScenes&) { return created; },
        [](KeepAcrossScenes&, bool value) { created = value; });
}

void KeepAcrossScenes::Awake() {
    log().info("Dont destroy : " + gameObject().name());
    if (!created) {
        engine().keepAcrossLoads(gameObject());
        created = true;
    } else {
        destroy(gameObject());
    }
}

}  // namespace digsite
