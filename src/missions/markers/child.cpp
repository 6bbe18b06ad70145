/*
 * Polls the object's child count each frame and, at zero, passes the object to the minimap service
 * for removal.
 */
#include "missions/markers/child.h"

#include <stdexcept>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/services/minimap.h"
#include "platform/services/services.h"

namespace digsite {

void child::describe(TypeBuilder<child>&) {}

void child::Update() {
    GameObject& self = gameObject();
    if (self.childCount() != 0) return;
    // Tested only once the object is childless, so a missing marker stays unnoticed until then.
    if (!self.getComponent<MinimapMarker>())
        throw std::runtime_error(self.path() + " carries no MinimapMarker");
    engine().services().minimap->removeMarker(self);
}

}  // namespace digsite
