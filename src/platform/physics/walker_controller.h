#pragma once
// The worker on foot: "Vertical" walks forwards and backwards, "Horizontal" turns. The worker
// is a dynamic body kept upright, so buildings (any solid collider) stop it by contact and it
// steps into triggers like any body. Its object needs a Rigidbody; when it has none the
// walker adds one (80 kg, rotation frozen but for turning). Like a machine it does its own
// grip: the body's friction is set to 0, and with no input it stands exactly still.

#include "platform/scene/component.h"

namespace digsite {

class Rigidbody;

class WalkerController final : public Component {
    DIGSITE_COMPONENT(WalkerController)
public:
    bool canControl = true;      // off while the worker sits in a machine
    float walkSpeed = 3.0f;      // m/s forwards
    float backwardSpeed = 1.5f;  // m/s backwards
    float turnDegreesPerSecond = 150.0f;

    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace digsite
