#pragma once
// The engine's view of physics: one step at the fixed step size, after which the buffered
// trigger events are delivered. Colliders and rigid bodies talk to the world only through
// this interface, so they compile without the physics library and do nothing in an engine
// that has no physics installed. The Bullet world implements it.

#include <glm/vec3.hpp>

namespace digsite {

// What the physics world holds in single precision without losing the millimetre or
// overflowing its sums: content keeps positions and collider centres within this distance of
// the origin, collider sizes up to twice it, and masses between a gram and a thousand tonnes
// (a mass near zero or near the float limit turns the inertia into infinities, then NaN).
inline constexpr float kWorldExtentMeters = 10000.0f;
inline constexpr float kSmallestMassKg = 1e-3f;
inline constexpr float kLargestMassKg = 1e6f;

class Collider;
class PhysicsSystem;
class Rigidbody;

// Where a collider or body sits in a physics world while it is registered there. Only the
// world reads or writes it.
struct PhysicsLink {
    PhysicsSystem* world = nullptr;
    void* record = nullptr;
};

class PhysicsSystem {
public:
    virtual ~PhysicsSystem() = default;
    // Advances the world by seconds and delivers the trigger events of this step.
    virtual void step(float seconds) = 0;

    // Colliders and bodies register as they go live (OnEnable) and leave as they stop
    // (OnDisable). Leaving sends no exit events.
    virtual void addCollider(Collider& collider) = 0;
    virtual void removeCollider(Collider& collider) = 0;
    // The collider's centre, size or trigger flag changed.
    virtual void updateCollider(Collider& collider) = 0;
    virtual void addBody(Rigidbody& body) = 0;
    virtual void removeBody(Rigidbody& body) = 0;
    // The body's mass, kinematic flag, gravity flag, constraints or friction changed.
    virtual void updateBody(Rigidbody& body) = 0;

    // World-space velocities of a registered body.
    virtual glm::vec3 velocity(const Rigidbody& body) const = 0;
    virtual void setVelocity(Rigidbody& body, const glm::vec3& velocity) = 0;
    virtual glm::vec3 angularVelocity(const Rigidbody& body) const = 0;
    virtual void setAngularVelocity(Rigidbody& body, const glm::vec3& radiansPerSecond) = 0;
    // Whether the body rests on a solid surface that faces up (triggers never count).
    virtual bool isGrounded(const Rigidbody& body) const = 0;
};

}  // namespace digsite
