/*
 * Composes up to three equal turns onto the object's local rotation each frame, one for each flag
 * set.
 */
#include "machines/WheelMover.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"

namespace digsite {

void WheelMover::describe(TypeBuilder<WheelMover>& type) {
    type.field("turnSpeed", &WheelMover::turnSpeed)
        .field("X", &WheelMover::X)
        .field("Y", &WheelMover::Y)
        .field("Z", &WheelMover::Z)
        .field("direction", &WheelMover::direction);
}

void WheelMover::Update() {
    GameObject& self = gameObject();
    // 10 with direction -1 gives -10 degrees a frame, or 600 degrees a second backwards at 60
    // frames.
    const float radians = glm::radians(turnSpeed * direction);
    // About the object's own axes: the turn multiplies on the right of its rotation.
    auto turn = [&](const glm::vec3& axis) {
        self.setLocalRotation(self.localRotation() * glm::angleAxis(radians, axis));
    };
    // Order matters: each later turn is about axes the earlier ones have already moved.
    if (X) turn({1, 0, 0});
    if (Y) turn({0, 1, 0});
    if (Z) turn({0, 0, 1});
}

}  // namespace digsite
