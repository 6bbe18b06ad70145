/*
 * Turns the walk and turn axes into a ground velocity and a yaw rate on the object's own
 * Rigidbody. Awake makes sure there is a body and takes away its friction; each FixedUpdate looks
 * the body up again and overwrites its horizontal velocity and yaw spin, carrying the vertical
 * velocity over.
 */
#include "platform/physics/walker_controller.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/engine.h"
#include "platform/physics/rigidbody.h"

namespace digsite {

namespace {

constexpr float kWorkerMass = 80.0f;

}  // namespace

void WalkerController::Awake() {
    // A body already on the object keeps its own mass and constraints.
    Rigidbody* body = gameObject().getComponent<Rigidbody>();
    if (!body) {
        body = &gameObject().addComponent<Rigidbody>();
        body->setMass(kWorkerMass);
        body->setConstraints(RigidbodyConstraints::FreezeRotationX |
                             RigidbodyConstraints::FreezeRotationZ);
    }
    body->setFriction(0.0f);
}

void WalkerController::FixedUpdate() {
    Rigidbody* body = gameObject().getComponent<Rigidbody>();
    if (!body || body->isKinematic) return;
    const Input& input = engine().input();
    const float walk = canControl ? input.axis("Vertical") : 0.0f;
    const float turn = canControl ? input.axis("Horizontal") : 0.0f;

    glm::vec3 forward = gameObject().forward();
    forward.y = 0.0f;
    // Facing straight up or down leaves no ground direction, and normalizing a zero vector would
    // give NaN.
    if (glm::dot(forward, forward) < 1e-6f) return;
    forward = glm::normalize(forward);
    const float speed = walk >= 0.0f ? walk * walkSpeed : walk * backwardSpeed;
    const glm::vec3 velocity = body->velocity();
    // Walking sets the ground velocity outright: a person stops and starts at once.
    body->setVelocity(forward * speed + glm::vec3(0.0f, velocity.y, 0.0f));
    glm::vec3 spin = body->angularVelocity();
    spin.y = turn * glm::radians(turnDegreesPerSecond);  // +y swings forward towards right
    body->setAngularVelocity(spin);
}

}  // namespace digsite
