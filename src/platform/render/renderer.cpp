/*
 * Registers both fields by name, with `mesh` given the six shape names as its choices.
 */
#include "platform/render/renderer.h"

#include "platform/content/type_registry.h"

namespace digsite {

void Renderer::describe(TypeBuilder<Renderer>& type) {
    type.choice("mesh", &Renderer::mesh, {"box", "cylinder", "sphere", "cone", "plane", "capsule"})
        .field("color", &Renderer::color);
}

}  // namespace digsite
