#pragma once
// A rigid body: the object it sits on, with every collider below it that has no closer body,
// moves as one. Dynamic bodies are moved by the physics world and write their pose back to
// the object; kinematic ones follow their object (scripts, tweens, parents) and push dynamic
// bodies out of the way.
//
// Like colliders, fields are public for the content loader and changed through setters once
// the body is live.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/physics_system.h"
#include "platform/scene/component.h"

namespace digsite {

// Freezes, as a bit set: a frozen axis neither moves nor turns, whatever pushes it.
enum class RigidbodyConstraints : std::uint8_t {
    None = 0,
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezePositionZ = 1 << 2,
    FreezeRotationX = 1 << 3,
    FreezeRotationY = 1 << 4,
    FreezeRotationZ = 1 << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(std::uint8_t(a) | std::uint8_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(std::uint8_t(a) & std::uint8_t(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return RigidbodyConstraints(~std::uint8_t(a) & std::uint8_t(RigidbodyConstraints::FreezeAll));
}
// Whether every freeze in flags is set in set.
constexpr bool hasAll(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (set & flags) == flags;
}

// Content names of the six single freezes ("FreezePositionX" ...), in bit order, and the
// freeze a name stands for ("FreezeAll" included); nullopt for an unknown name.
std::vector<std::string_view> constraintNames(RigidbodyConstraints constraints);
std::optional<RigidbodyConstraints> constraintFromName(std::string_view name);

class Rigidbody final : public Component {
    DIGSITE_COMPONENT(Rigidbody)
public:
    float mass = 1.0f;  // kilograms, kSmallestMassKg to kLargestMassKg
    bool isKinematic = false;
    bool useGravity = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // Sliding friction of the body's colliders; machines and the worker drive with 0 and do
    // their own grip.
    float friction = 0.5f;

    ~Rigidbody() override;

    // A mass outside kSmallestMassKg..kLargestMassKg (NaN included) is refused with a warning
    // and replaced by the nearer limit (the smallest for NaN).
    void setMass(float kilograms);
    void setKinematic(bool kinematic);
    void setUseGravity(bool gravity);
    void setConstraints(RigidbodyConstraints value);
    void setFriction(float value);

    // World-space velocities. Frozen axes stay at zero; a kinematic body ignores the setters
    // (it moves with its object). Without physics the values are only kept.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& metersPerSecond);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& radiansPerSecond);
    // Resting on an upward-facing solid surface (never a trigger). False without physics.
    bool isGrounded() const;

    void OnEnable() override;
    void OnDisable() override;

    PhysicsLink& physicsLink() { return link_; }
    const PhysicsLink& physicsLink() const { return link_; }

private:
    void changed();

    PhysicsLink link_;
    // Set before the body joins a world; handed over when it does.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
};

}  // namespace digsite
