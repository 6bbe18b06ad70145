#pragma once
// A free camera: after every other per-frame step it flies its object along fixed world
// directions, whatever way it faces: "Vertical" along world x (positive toward -x),
// "Horizontal" along world z and "Fire1" up, each scaled by the frame time.
// Level content sets: `speed` (horizontal units per second at full deflection) and
// `ZoomSpeed` (vertical units per second).

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class MoveCamera final : public Behaviour {
    DIGSITE_COMPONENT(MoveCamera)
public:
    float speed = 3.0f;
    float ZoomSpeed = 3.0f;

    void LateUpdate() override;

    static void describe(TypeBuilder<MoveCamera>& type);
};

}  // namespace digsite
