#include "platform/services/minimap.h"

#include "platform/engine.h"
#include "platform/services/services.h"

namespace digsite {

// An engine without a minimap service (engine-only tests) simply has nobody to register with.

void Minimap::OnEnable() {
    if (MinimapService* map = engine().services().minimap.get()) map->registerOverlay(*this);
}

void Minimap::OnDisable() {
    if (MinimapService* map = engine().services().minimap.get()) map->unregisterOverlay(*this);
}

void MinimapMarker::OnEnable() {
    if (MinimapService* map = engine().services().minimap.get()) map->registerMarker(*this);
}

void MinimapMarker::OnDisable() {
    if (MinimapService* map = engine().services().minimap.get()) map->unregisterMarker(*this);
}

void Minimap::follow(GameObject& followed) {
    engine().services().minimap->follow(followed);
    target = &followed;
}

}  // namespace digsite
