/*
 * Feeds one input axis to the shared rotation helper each physics step; `angle` keeps the arm's
 * last compared value while the axis is at rest.
 */
#include "machines/MagneticpickerControl.h"

#include "machines/joint_step.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"

namespace digsite {

void MagneticpickerControl::describe(TypeBuilder<MagneticpickerControl>& type) {
    type.field("StatePiston", &MagneticpickerControl::StatePiston)
        .field("Piston", &MagneticpickerControl::Piston)
        .field("minPiston", &MagneticpickerControl::minPiston)
        .field("maxPiston", &MagneticpickerControl::maxPiston)
        .field("angle", &MagneticpickerControl::angle)
        .field("value", &MagneticpickerControl::value);
}

void MagneticpickerControl::FixedUpdate() {
    StatePiston = axisState(engine().input(), "ExcvatorArm");
    // With limits 10 and 80 and a step of 2 about x, an arm at 79 turns to 81 and then refuses +1.
    rotationStep(Piston, StatePiston, {EulerComponent::X, false, minPiston, maxPiston, value},
                 angle);
}

}  // namespace digsite
