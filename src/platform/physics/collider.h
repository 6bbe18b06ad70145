#pragma once
// Collision volumes. A collider belongs to the rigid body on its own object or, failing that,
// the nearest ancestor's; with neither it is static.
//
// Fields are public so the content loader can fill them before the object goes live; once a
// collider is live, change them through the setters, which pass the change to the physics
// world. (The world could instead compare every field at every step, but that would put a
// per-collider cost on every step for a change that almost never happens.)

#include <glm/vec3.hpp>

#include "platform/physics/physics_system.h"
#include "platform/scene/component.h"

namespace digsite {

class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger = false;

    ~Collider() override;

    void setTrigger(bool trigger);
    // The body this collider moves with: an enabled Rigidbody on its own object or the nearest
    // ancestor; nullptr when the collider is static.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // The physics world's bookkeeping; nothing else touches it.
    PhysicsLink& physicsLink() { return link_; }

protected:
    // Tells the world that the shape or the trigger flag changed.
    void changed();

private:
    PhysicsLink link_;
};

class BoxCollider final : public Collider {
    DIGSITE_COMPONENT(BoxCollider)
public:
    glm::vec3 center{0.0f};  // in the object's local space
    glm::vec3 size{1.0f};    // full edge lengths in the object's local space (scaled with it)

    void setCenter(const glm::vec3& value);
    void setSize(const glm::vec3& value);
};

}  // namespace digsite
