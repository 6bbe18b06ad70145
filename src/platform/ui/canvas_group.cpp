/*
 * Registers the group's alpha as a field, without a range check here.
 */
#include "platform/ui/canvas_group.h"

#include "platform/content/type_registry.h"

namespace digsite {

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& type) {
    type.field("alpha", &CanvasGroup::alpha);
}

}  // namespace digsite
