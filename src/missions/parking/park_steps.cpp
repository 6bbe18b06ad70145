/*
 * Turns the trigger body that touched a marker into a parked machine. park() hides the marker,
 * climbs from the body to the machine by a depth taken from the tag, cuts the driver input, then
 * freezes and places in the order asked for. The placement is passed in as a function, so the
 * caller chooses the pose and park() the moment it is applied.
 */
#include "missions/parking/park_steps.h"

#include <stdexcept>
#include <string>

#include "missions/pipes/carry_steps.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/render/renderer.h"

namespace digsite::missions {

int machineDepth(std::string_view tag) {
    return tag == "Excavator" ? 3 : 2;
}

GameObject& machineOf(const GameObject& body) {
    const int depth = machineDepth(body.tag());
    const GameObject* at = &body;
    // An "Excavator" body takes three parent steps, a "Loader" body two; running out of parents on
    // the way throws before the machine's input or pose is touched.
    for (int level = 0; level < depth; ++level) {
        at = at->parent();
        if (!at)
            throw std::runtime_error("the \"" + body.tag() + "\" trigger body " + body.path() +
                                     " has no object " + std::to_string(depth) +
                                     " levels above it (its machine)");
    }
    return *const_cast<GameObject*>(at);
}

void setDriverInput(const GameObject& machine, bool on) {
    machine.requireComponent<VehicleController>().setCanControl(on);
}

Placement localPose(const glm::vec3& position, const glm::vec3& eulerDegrees) {
    // Both vectors are copied in, so the placement does not depend on the lifetime of the
    // arguments.
    return [position, eulerDegrees](GameObject& machine) {
        machine.setLocalPosition(position);
        machine.setLocalEulerAngles(eulerDegrees);
    };
}

// The marker's pose is read when the machine is placed, which is the moment of the parking.
Placement markerPoseAsLocal(const GameObject& marker) {
    // Holds a reference, so the marker must outlive the placement.
    return [&marker](GameObject& machine) {
        machine.setLocalPosition(marker.position());
        machine.setLocalRotation(marker.rotation());
    };
}

Placement markerPoseInWorld(const GameObject& marker) {
    return [&marker](GameObject& machine) {
        machine.setLocalPosition(marker.position());
        // Differs from markerPoseAsLocal when the machine's parent is turned: with parent and
        // marker both at 90 degrees about Y, the machine ends at 90 in the world here, but at 180
        // there.
        machine.setRotation(marker.rotation());
    };
}

GameObject& park(GameObject& marker, const GameObject& body, ParkOrder order,
                 const Placement& place) {
    marker.requireComponent<Renderer>().setEnabled(false);
    marker.requireComponent<BoxCollider>().setEnabled(false);
    GameObject& machine = machineOf(body);
    setDriverInput(machine, false);
    const auto freeze = [&machine] {
        machine.requireComponent<Rigidbody>().setConstraints(RigidbodyConstraints::FreezeAll);
    };
    // The order also decides what a missing Rigidbody leaves behind: freezing first throws with
    // the machine unmoved, placing first throws with it already moved.
    if (order == ParkOrder::FreezeThenPlace) {
        freeze();
        place(machine);
    } else {
        place(machine);
        freeze();
    }
    return machine;
}

}  // namespace digsite::missions
