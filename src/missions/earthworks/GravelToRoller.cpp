#include "missions/earthworks/GravelToRoller.h"

#include <glm/vec3.hpp>

#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"

namespace digsite {

namespace {
constexpr glm::vec3 kFlattened{0.2289635f, 0.2466105f, 0.2466105f};
constexpr float kFlattenSeconds = 2.0f;
}  // namespace

void GravelToRoller::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Roller")) return;
    // A second pass restarts the shrink, but the first one's end already removes the heap.
    scaleLocal(gameObject(), kFlattened, kFlattenSeconds, [this] { destroy(gameObject()); });
}

}  // namespace digsite
