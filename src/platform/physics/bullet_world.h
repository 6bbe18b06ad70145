#pragma once
// The physics world on Bullet. Install it with
//     engine.setPhysics(std::make_unique<BulletWorld>(engine));
// Colliders and bodies already live at that moment join it at once; later ones join as they
// go live. Bullet's headers stay inside bullet_world.cpp.
//
// One step: carry script moves over from the objects, step Bullet, write dynamic bodies
// back to their objects, then find trigger overlaps and buffer what changed for the engine
// to deliver. See docs/physics.md for the choices behind each phase.

#include <cstddef>
#include <memory>

#include <glm/vec3.hpp>

#include "platform/physics/physics_system.h"

namespace digsite {

class Engine;

struct BulletWorldSettings {
    // An endless solid floor facing up at groundHeight (levels stand on it).
    bool groundPlane = true;
    float groundHeight = 0.0f;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
};

class BulletWorld final : public PhysicsSystem {
public:
    explicit BulletWorld(Engine& engine);
    BulletWorld(Engine& engine, const BulletWorldSettings& settings);
    ~BulletWorld() override;
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    void step(float seconds) override;
    void takeTriggerEvents(std::vector<TriggerEvent>& out) override;
    bool isRegistered(Collider& collider) const override;

    void addCollider(Collider& collider) override;
    void removeCollider(Collider& collider) override;
    void updateCollider(Collider& collider) override;
    void addBody(Rigidbody& body) override;
    void removeBody(Rigidbody& body) override;
    void updateBody(Rigidbody& body) override;

    glm::vec3 velocity(const Rigidbody& body) const override;
    void setVelocity(Rigidbody& body, const glm::vec3& velocity) override;
    glm::vec3 angularVelocity(const Rigidbody& body) const override;
    void setAngularVelocity(Rigidbody& body, const glm::vec3& radiansPerSecond) override;
    bool isGrounded(const Rigidbody& body) const override;

    // Pairs of colliders overlapping after the last step that count for trigger events.
    std::size_t overlapCount() const;
    std::size_t colliderCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace digsite
