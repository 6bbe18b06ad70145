#pragma once
// The physics world with a stopwatch on its step, so the frame's time can be split into
// scripts, physics and drawing (the frame-time figures). Everything else passes straight
// through; colliders and bodies talk to the wrapped world directly once registered.

#include <memory>

#include "platform/physics/physics_system.h"

namespace digsite {

class TimedPhysics final : public PhysicsSystem {
public:
    explicit TimedPhysics(std::unique_ptr<PhysicsSystem> world) : world_(std::move(world)) {}

    void step(float seconds) override;
    void takeTriggerEvents(std::vector<TriggerEvent>& out) override {
        world_->takeTriggerEvents(out);
    }
    bool isRegistered(Collider& c) const override { return world_->isRegistered(c); }
    void addCollider(Collider& c) override { world_->addCollider(c); }
    void removeCollider(Collider& c) override { world_->removeCollider(c); }
    void updateCollider(Collider& c) override { world_->updateCollider(c); }
    void addBody(Rigidbody& b) override { world_->addBody(b); }
    void removeBody(Rigidbody& b) override { world_->removeBody(b); }
    void updateBody(Rigidbody& b) override { world_->updateBody(b); }
    glm::vec3 velocity(const Rigidbody& b) const override { return world_->velocity(b); }
    void setVelocity(Rigidbody& b, const glm::vec3& v) override { world_->setVelocity(b, v); }
    glm::vec3 angularVelocity(const Rigidbody& b) const override {
        return world_->angularVelocity(b);
    }
    void setAngularVelocity(Rigidbody& b, const glm::vec3& w) override {
        world_->setAngularVelocity(b, w);
    }
    bool isGrounded(const Rigidbody& b) const override { return world_->isGrounded(b); }

    // Seconds spent stepping since the last call. The trigger hooks the engine delivers after
    // each step are not in it: they count with the scripts.
    double takeSeconds();

private:
    std::unique_ptr<PhysicsSystem> world_;
    double seconds_ = 0.0;
};

}  // namespace digsite
