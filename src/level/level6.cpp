/*
 * Hands a chosen object to the minimap overlay as its target; Start passes the excavator, and Map
 * is also registered for content to call.
 */
#include "level/level6.h"

#include <stdexcept>
#include <string>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/services/minimap.h"
#include "platform/services/services.h"

namespace digsite {

void level6::describe(TypeBuilder<level6>& type) {
    type.field("map", &level6::map).field("excavator", &level6::excavator).op("Map", &level6::Map);
}

void level6::Map(Ref<GameObject> target) {
    map->requireComponent<Minimap>().follow(*target);
}

}  // namespace digsite
