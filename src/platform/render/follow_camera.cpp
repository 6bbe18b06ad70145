#include "platform/render/follow_camera.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/content/type_registry.h"
#include "platform/engine.h"

namespace digsite {

void FollowCamera::describe(TypeBuilder<FollowCamera>& type) {
    type.field("target", &FollowCamera::target)
        .field("offset", &FollowCamera::offset)
        .field("lookOffset", &FollowCamera::lookOffset)
        .field("smoothSeconds", &FollowCamera::smoothSeconds);
}

void FollowCamera::LateUpdate() {
    // No target yet is a normal state (a level picks the machine later), not an error.
    GameObject* followed = target.get();
    if (!followed) return;
    GameObject& self = gameObject();
    const glm::vec3 forward = followed->forward();
    const float yaw = std::atan2(forward.x, forward.z);
    const glm::quat heading = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
    const glm::vec3 wanted = followed->position() + heading * offset;

    glm::vec3 at = wanted;
    const float dt = engine().time().deltaTime;
    if (placed_ && smoothSeconds > 0.0f) {
        // Exponential easing: the share of the gap closed depends on time, not frame count.
        const float keep = std::exp(-dt / smoothSeconds);
        at = wanted + (self.position() - wanted) * keep;
    }
    placed_ = true;
    self.setPosition(at);

    const glm::vec3 look = followed->position() + lookOffset - at;
    if (glm::length(look) > 1e-4f)
        self.setRotation(glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0)));
}

}  // namespace digsite
