#pragma once
// A constant spin: every frame its object turns by `turnSpeed` × `direction` degrees about
// each of its own axes whose flag is set, in the order x, y, z. The turn is per frame, not
// per second, so the spin rate follows the frame rate.
// Level content sets: `turnSpeed` (degrees per frame), the flags `X`, `Y`, `Z` and
// `direction` (-1 reverses the spin).

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class WheelMover final : public Behaviour {
    DIGSITE_COMPONENT(WheelMover)
public:
    float turnSpeed = 10.0f;
    bool X = false;
    bool Y = false;
    bool Z = false;
    float direction = 1.0f;

    void Update() override;

    static void describe(TypeBuilder<WheelMover>& type);
};

}  // namespace digsite
