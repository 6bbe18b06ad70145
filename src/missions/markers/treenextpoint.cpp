/*
 * Hands the route on within a single trigger call: the marker is removed, the next point activated
 * and this object destroyed, in that order.
 */
#include "missions/markers/treenextpoint.h"

#include <stdexcept>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/services/minimap.h"
#include "platform/services/services.h"

namespace digsite {

void treenextpoint::describe(TypeBuilder<treenextpoint>& type) {
    type.field("nexttreee", &treenextpoint::nexttreee);
}

void treenextpoint::OnTriggerEnter(Collider& other) {
    if (other.gameObject().tag() != "tree") return;
    GameObject& point = gameObject();
    // Checked before anything changes, so a throw leaves this point and the next as they were.
    if (!point.getComponent<MinimapMarker>())
        throw std::runtime_error(point.path() + " carries no MinimapMarker");
    engine().services().minimap->removeMarker(point);
    nexttreee->setActive(true);
    destroy(point);
}

}  // namespace digsite
