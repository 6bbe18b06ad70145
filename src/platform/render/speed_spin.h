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
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;
class VehicleController;

// The machine an object belongs to: the nearest VehicleController on it or above it.
VehicleController* machineOf(const GameObject& part);

class SpeedSpin final : public Component {
    DIGSITE_COMPONENT(SpeedSpin)
public:
    glm::vec3 axis{1.0f, 0.0f, 0.0f};
    float radius = 0.5f;

    void Start() override;
    void LateUpdate() override;

    static void describe(TypeBuilder<SpeedSpin>& type);

private:
    Ref<VehicleController> machine_;  // found once: parts do not change machines
};

}  // namespace digsite
