/*
 * Registers the canvas's sorting order as a field for content.
 */
#include "platform/ui/canvas.h"

#include "platform/content/type_registry.h"

namespace digsite {

void Canvas::describe(TypeBuilder<Canvas>& type) {
    type.field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace digsite
