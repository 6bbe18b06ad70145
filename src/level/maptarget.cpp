/*
 * Registers the two content fields and the callable Map, which looks up the Minimap component on
 * `map` at each call and makes it follow the target.
 */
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
    map->requireComponent<Minimap>().follow(*target);
}

}  // namespace digsite
