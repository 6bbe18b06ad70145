/*
 * Rolls a part by turning its machine's signed speed into an angle each frame. Start climbs the
 * parents once and keeps a handle to the machine, which LateUpdate resolves again every frame
 * before use.
 */
#include "platform/render/speed_spin.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/physics/vehicle_controller.h"

namespace digsite {

VehicleController* machineOf(const GameObject& part) {
    for (const GameObject* o = &part; o != nullptr; o = o->parent())
        if (auto* vehicle = o->getComponent<VehicleController>()) return vehicle;
    return nullptr;
}

void SpeedSpin::describe(TypeBuilder<SpeedSpin>& type) {
    type.field("axis", &SpeedSpin::axis).field("radius", &SpeedSpin::radius);
}

void SpeedSpin::Start() {
    machine_ = machineOf(gameObject());
}

void SpeedSpin::LateUpdate() {
    const VehicleController* machine = machine_.get();
    // A machine whose engine is off stands (its controller brakes it): most of a level's fleet.
    if (!machine || !machine->engineRunning || !(radius > 0.0f) || glm::length(axis) < 1e-6f)
        return;
    GameObject& self = gameObject();
    // Arc over radius gives the angle: 2 m/s for 0.02 s on a 0.5 m radius is 0.08 radians.
    const float radians = machine->speed() * engine().time().deltaTime / radius;
    if (radians == 0.0f) return;
    // Multiplying on the right turns the part about its own axis, whatever its present pose.
    self.setLocalRotation(self.localRotation() * glm::angleAxis(radians, glm::normalize(axis)));
}

}  // namespace digsite
