#pragma once
// Drives a machine's rigid body from the "Horizontal" (steer) and "Vertical" (throttle, and
// reverse once stopped) axes while the driver input is on.
//
// A deliberately simple model on a Bullet body rather than a wheeled raycast vehicle: the
// machines are slow and heavy, every one drives the same way, and a model that sets the
// body's ground velocity each fixed step cannot be tipped by a trigger marker under a wheel
// (triggers are not in the dynamics world at all) nor creep when parked. Speed changes at
// most `acceleration` per second (towards the throttle's share of the top speed) or `brake`
// per second (throttle against the motion, input off, or engine off); sideways sliding is
// cancelled; turning follows a circle of `turnRadius` at full steer, capped by
// `maxTurnDegreesPerSecond`, so a standing machine does not spin in place. The body's
// friction is set to 0: the model is the grip. Contacts with buildings still stop the body,
// and fast bodies are swept, so it cannot tunnel through a wall.
//
// The body is the Rigidbody on this object or the nearest ancestor's. Frozen constraints
// hold: a machine frozen in place stays put under full throttle.

#include "platform/scene/component.h"

namespace digsite {

class Rigidbody;

class VehicleController final : public Component {
    DIGSITE_COMPONENT(VehicleController)
public:
    bool canControl = false;         // driver input on: the axes drive the machine
    bool engineRunning = false;      // a stopped engine starts on the first throttle
    float acceleration = 2.5f;       // m/s per second at full throttle
    float topSpeed = 6.0f;           // m/s forwards
    float reverseSpeed = 2.5f;       // m/s backwards
    float brake = 6.0f;              // m/s per second when braking or parked
    float coastDeceleration = 1.0f;  // m/s per second with the throttle released
    float turnRadius = 7.0f;         // metres, the tightest circle at full steer
    float maxTurnDegreesPerSecond = 40.0f;

    // Each call, repeats included, is journalled as "vehicle.input PATH true|false" and
    // "vehicle.engine PATH true|false".
    void setCanControl(bool on);
    void setEngineRunning(bool on);

    // Signed speed along the machine's forward direction, m/s.
    float speed() const;

    void Awake() override;
    void FixedUpdate() override;

private:
    Rigidbody* body() const;
};

}  // namespace digsite
