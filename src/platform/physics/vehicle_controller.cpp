#include "platform/physics/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/engine.h"
#include "platform/physics/rigidbody.h"

namespace digsite {

namespace {

float moveTowards(float value, float target, float maxStep) {
    if (std::fabs(target - value) <= maxStep) return target;
    return value + (target > value ? maxStep : -maxStep);
}

// Below this a machine with no throttle counts as standing and is held exactly still.
constexpr float kStandingSpeed = 0.05f;
constexpr float kThrottleDeadZone = 0.05f;
// Sideways grip: how fast sliding is cancelled, m/s per second.
constexpr float kGrip = 30.0f;

}  // namespace

void VehicleController::setCanControl(bool on) {
    canControl = on;
    engine().journal().record("vehicle.input " + gameObject().path() + (on ? " true" : " false"));
}

void VehicleController::setEngineRunning(bool on) {
    engineRunning = on;
    engine().journal().record("vehicle.engine " + gameObject().path() + (on ? " true" : " false"));
}

Rigidbody* VehicleController::body() const {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* b = o->getComponent<Rigidbody>()) return b;
    return nullptr;
}

float VehicleController::speed() const {
    const Rigidbody* b = body();
    return b ? glm::dot(b->velocity(), gameObject().forward()) : 0.0f;
}

void VehicleController::Awake() {
    if (Rigidbody* b = body())
        b->setFriction(0.0f);
    else
        engine().reportError(this, "Awake",
                             "no Rigidbody on this machine or above it; it cannot drive");
}

void VehicleController::FixedUpdate() {
    Rigidbody* b = body();
    if (!b || b->isKinematic || !b->isGrounded()) return;  // in the air it keeps its momentum
    const float dt = engine().time().deltaTime;
    const Input& input = engine().input();
    float throttle = canControl ? input.axis("Vertical") : 0.0f;
    const float steer = canControl ? input.axis("Horizontal") : 0.0f;
    if (std::fabs(throttle) < kThrottleDeadZone) throttle = 0.0f;
    if (throttle != 0.0f && !engineRunning) engineRunning = true;  // the driver turns the key
    if (!engineRunning) throttle = 0.0f;

    glm::vec3 forward = gameObject().forward();
    forward.y = 0.0f;
    if (glm::dot(forward, forward) < 1e-6f) return;  // standing on its nose: nothing to steer
    forward = glm::normalize(forward);
    const glm::vec3 velocity = b->velocity();
    const float along = glm::dot(velocity, forward);
    glm::vec3 sideways = velocity - forward * along;
    sideways.y = 0.0f;

    float next;
    if (!canControl) {
        next = moveTowards(along, 0.0f, brake * dt);
    } else if (throttle == 0.0f) {
        next = moveTowards(along, 0.0f, coastDeceleration * dt);
    } else if (throttle * along < 0.0f) {  // against the motion: brake first, reverse after
        next = moveTowards(along, 0.0f, brake * dt);
    } else {
        const float target = throttle > 0.0f ? throttle * topSpeed : throttle * reverseSpeed;
        next = moveTowards(along, target, acceleration * dt);
    }
    if (throttle == 0.0f && std::fabs(next) < kStandingSpeed) next = 0.0f;

    const float slide = std::sqrt(glm::dot(sideways, sideways));
    const float keptSlide = std::max(0.0f, slide - kGrip * dt);
    const glm::vec3 grip = slide > 0.0f ? sideways * (keptSlide / slide) : glm::vec3(0.0f);
    b->setVelocity(forward * next + grip + glm::vec3(0.0f, velocity.y, 0.0f));

    // Turning circle: yaw rate = speed / radius; reversing turns the other way, as wheels do.
    // A positive turn about +y swings forward (+z) towards right (+x).
    const float maxRate = glm::radians(maxTurnDegreesPerSecond);
    const float rate = std::min(maxRate, std::fabs(next) / std::max(turnRadius, 0.1f));
    glm::vec3 spin = b->angularVelocity();
    spin.y = steer * rate * (next < 0.0f ? -1.0f : 1.0f);
    b->setAngularVelocity(spin);
}

}  // namespace digsite
