#pragma once
// A part that rolls with its machine: a wheel, a roller drum or a track's sprocket turns
// about its own `axis` by the distance the machine travelled this frame over `radius`, so it
// turns as fast as the machine moves, stands when it stands and turns back when it reverses.
// The machine is the nearest VehicleController on the part or above it; a part with none
// stays still. Visual only: the part carries no collider.
// Fields: `axis` (in the part's own axes; its sign picks which way forward turns it),
// `radius` (metres, the rolling surface's).

#include <glm/vec3.hpp>

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;
class VehicleController;

// The signed speed (m/s) of the machine an object belongs to, 0 when it belongs to none.
float machineSpeedOf(const GameObject& part);

class SpeedSpin final : public Component {
    DIGSITE_COMPONENT(SpeedSpin)
public:
    glm::vec3 axis{1.0f, 0.0f, 0.0f};
    float radius = 0.5f;

    void LateUpdate() override;

    static void describe(TypeBuilder<SpeedSpin>& type);
};

}  // namespace digsite
