/*
 * A touch by a body with the chosen tag takes the item off the minimap, then a routine destroys
 * the object after a delay.
 */
#include "missions/snow/MapDestroyingItem.h"

#include <stdexcept>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/services/minimap.h"
#include "platform/services/services.h"

namespace digsite {

void MapDestroyingItem::describe(TypeBuilder<MapDestroyingItem>& type) {
    type.field("tag", &MapDestroyingItem::tag);
}

void MapDestroyingItem::OnTriggerEnter(Collider& other) {
    if (other.gameObject().tag() != tag) return;
    GameObject& item = gameObject();
    // Checked before anything changes: an item without a marker throws here, so it is neither
    // taken off the map nor destroyed.
    if (!item.getComponent<MinimapMarker>())
        throw std::runtime_error(item.path() + " carries no MinimapMarker");
    engine().services().minimap->removeMarker(item);
    startRoutine(Destroyme());
}

Routine MapDestroyingItem::Destroyme() {
    co_await seconds(1);
    destroy(gameObject());
}

}  // namespace digsite
