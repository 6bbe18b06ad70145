#pragma once
// The engine's view of physics: one step at the fixed step size, which buffers the trigger
// crossings it finds and calls no script; the engine then takes them and delivers them
// (Engine::deliverTriggerEvents, the last phase of each fixed step). Colliders and rigid bodies
// talk to the world only through this interface, so they compile without the physics library and do
// nothing in an engine that has no physics installed. The Bullet world implements it.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene/handle.h"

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

// One trigger crossing found by a step: `first` hears of `second` first (see
// trigger_events.h for who is told).
struct TriggerEvent {
    enum class Kind : std::uint8_t { Exit, Enter };
    Kind kind = Kind::Enter;
    Handle<Collider> first;
    Handle<Collider> second;
};

class PhysicsSystem {
public:
    virtual ~PhysicsSystem() = default;
    // Advances the world by seconds and buffers the trigger crossings of this step in place of
    // the last step's; no script runs inside it.
    virtual void step(float seconds) = 0;
    // Moves the last step's crossings into `out` (cleared first), in delivery order: every
    // exit, then every enter, each in the world's fixed, repeatable order.
    virtual void takeTriggerEvents(std::vector<TriggerEvent>& out) = 0;
    // Whether the collider is registered here now: an event whose collider left the world
    // (a hook of the same delivery disabled or destroyed it) is dropped, as its leaving says.
    virtual bool isRegistered(Collider& collider) const = 0;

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
