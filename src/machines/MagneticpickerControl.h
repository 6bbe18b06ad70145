#pragma once
// The magnet picker's arm: once per physics step the arm axis turns the piston arm one step
// while it is inside its limits.
// Level content sets: `Piston`, `minPiston` and `maxPiston` (degrees, compared as the raw
// 0..360 angle, so within one turn that does not cross 0) and the step vector `value`.

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class MagneticpickerControl final : public Behaviour {
    DIGSITE_COMPONENT(MagneticpickerControl)
public:
    int StatePiston = 0;
    Ref<GameObject> Piston;
    float minPiston = 0.0f;
    float maxPiston = 0.0f;

private:
    float angle = 0.0f;

public:
    glm::vec3 value{0.0f};

    void FixedUpdate() override;

    static void describe(TypeBuilder<MagneticpickerControl>& type);
};

}  // namespace digsite
