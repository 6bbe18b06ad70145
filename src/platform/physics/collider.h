#pragma once
// Collision volumes. A collider belongs to the rigid body on its own object or, failing that,
// the nearest ancestor's; with neither it is static.

#include <glm/vec3.hpp>

#include "platform/scene/component.h"

namespace digsite {

class Collider : public Component {
public:
    bool isTrigger = false;
};

class BoxCollider final : public Collider {
    DIGSITE_COMPONENT(BoxCollider)
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
};

}  // namespace digsite
