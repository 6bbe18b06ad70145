/*
 * Reads three axes once per frame and adds one world-space move for each to the object's position.
 */
#include "machines/MoveCamera.h"

#include <glm/vec3.hpp>

#include "platform/content/type_registry.h"
#include "platform/engine.h"

namespace digsite {

void MoveCamera::describe(TypeBuilder<MoveCamera>& type) {
    type.field("speed", &MoveCamera::speed).field("ZoomSpeed", &MoveCamera::ZoomSpeed);
}

void MoveCamera::LateUpdate() {
    const Input& input = engine().input();
    // Used as they are: a half-pushed stick flies at half speed.
    const float h = input.axis("Horizontal");
    const float v = input.axis("Vertical");
    const float f = input.axis("Fire1");
    const float dt = time().deltaTime;
    GameObject& self = gameObject();
    // Each move starts from the position the previous one wrote, so they add up. At speed 3, v 0.5
    // and dt 0.02, x changes by -0.03.
    self.setPosition(self.position() + glm::vec3(-1, 0, 0) * v * speed * dt);
    self.setPosition(self.position() + glm::vec3(0, 0, 1) * h * speed * dt);
    self.setPosition(self.position() + glm::vec3(0, 1, 0) * f * ZoomSpeed * dt);
}

}  // namespace digsite
