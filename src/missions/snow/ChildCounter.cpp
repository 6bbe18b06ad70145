/*
 * Polls its own child count every frame and starts a one-time closing routine when it reaches
 * zero.
 */
#include "missions/snow/ChildCounter.h"

#include <stdexcept>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/physics/vehicle_controller.h"

namespace digsite {

void ChildCounter::describe(TypeBuilder<ChildCounter>& type) {
    type.field("isChildCheck", &ChildCounter::isChildCheck)
        .field("AnimCam", &ChildCounter::AnimCam)
        .field("RollerCam", &ChildCounter::RollerCam)
        .field("Roller", &ChildCounter::Roller);
}

void ChildCounter::Update() {
    // A group that has no children from the start passes this test on the first Update.
    if (gameObject().childCount() == 0 && !isChildCheck) {
        // Set before the routine starts, since Update keeps running during the 4 second wait and
        // would otherwise start another each frame.
        isChildCheck = true;
        startRoutine(CompleteMylevel());
    }
}

Routine ChildCounter::CompleteMylevel() {
    AnimCam->setActive(true);
    RollerCam->setActive(false);
    GameObject& roller = *Roller;
    auto* vehicle = &roller.requireComponent<VehicleController>();
    vehicle->setCanControl(false);
    co_await seconds(4);
    destroy(gameObject());
}

}  // namespace digsite
