#include "platform/render/hydraulic_ram.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"

namespace digsite {

void HydraulicRam::describe(TypeBuilder<HydraulicRam>& type) {
    type.field("target", &HydraulicRam::target);
}

void HydraulicRam::follow() {
    // No target is content still being built, not a fault worth a line every frame.
    GameObject* eye = target.get();
    if (!eye) return;
    GameObject& self = gameObject();
    const glm::vec3 base = self.position(), pin = eye->position();
    const glm::quat carrier = self.parent() ? self.parent()->rotation() : glm::quat(1, 0, 0, 0);
    if (extension_ >= 0.0f && base == lastBase_ && pin == lastEye_ && carrier == lastCarrier_) {
        moving_ = false;
        return;
    }
    lastBase_ = base;
    lastEye_ = pin;
    lastCarrier_ = carrier;
    const glm::vec3 span = pin - base;
    const float length = glm::length(span);
    if (length < 1e-4f) return;

    // +y along the ram; x kept as close to the carrying part's x as the ram allows, so the
    // ram does not roll about its own length as the joint turns.
    const glm::vec3 y = span / length;
    glm::vec3 x = carrier * glm::vec3(1, 0, 0);
    x -= y * glm::dot(x, y);
    if (glm::length(x) < 1e-4f)
        x = carrier * glm::vec3(0, 0, 1) - y * glm::dot(carrier * glm::vec3(0, 0, 1), y);
    x = glm::normalize(x);
    self.setRotation(glm::quat_cast(glm::mat3(x, y, glm::cross(x, y))));

    if (GameObject* barrel = self.find("Barrel"))
        barrel->setLocalPosition({0.0f, barrel->localScale().y, 0.0f});
    if (GameObject* rod = self.find("Rod"))
        rod->setLocalPosition({0.0f, length - rod->localScale().y, 0.0f});

    moving_ = extension_ >= 0.0f && std::fabs(length - extension_) > 1e-4f;
    extension_ = length;
}

}  // namespace digsite
