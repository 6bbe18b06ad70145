#include "level/maptarget.h"

#include <stdexcept>
#include <string>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/services/minimap.h"
#include "platform/services/services.h"

namespace digsite {

void maptarget::describe(TypeBuilder<maptarget>& type) {
    type.field("map", &maptarget::map).field("obj", &maptarget::obj).op("Map", &maptarget::Map);
}

void maptarget::Map(Ref<GameObject> target) {
    GameObject& mapObject = *map;
    Minimap* overlay = mapObject.getComponent<Minimap>();
    if (!overlay) throw std::runtime_error(mapObject.path() + " carries no Minimap");
    GameObject& followed = *target;
    engine().services().minimap->follow(followed);
    // The service moves the overlays on screen; this one follows even while hidden.
    overlay->target = &followed;
}

}  // namespace digsite
