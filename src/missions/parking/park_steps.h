#pragma once
// The common steps of every parking marker: the marker vanishes (renderer and volume off),
// the machine is found above its trigger body, its driver input goes off, and it is frozen
// in all six constraints and placed, in the order its script uses.
//
// The machine is a fixed number of levels above the body that touched the marker: three for
// an "Excavator" trigger body (it sits on the arm), two for every other machine tag. A body
// at the wrong depth is a content fault: the step that finds no object there, or one without
// a VehicleController or Rigidbody, throws naming the body and the depth, so the guard logs
// one ERROR line; the marker, already off by then, stays off.

#include <functional>
#include <string_view>

#include <glm/vec3.hpp>

#include "platform/scene/game_object.h"

namespace digsite::missions {

// Levels from a machine's trigger body up to the machine's own object.
int machineDepth(std::string_view tag);

// The machine that `body` belongs to, machineDepth(body's tag) levels up.
GameObject& machineOf(const GameObject& body);

// Switches the driver input of the VehicleController on `machine` itself.
void setDriverInput(const GameObject& machine, bool on);

using Placement = std::function<void(GameObject& machine)>;

// Local position and local Euler angles as given.
Placement localPose(const glm::vec3& position, const glm::vec3& eulerDegrees);
// Local position := the marker's world position; local rotation := its world rotation.
Placement markerPoseAsLocal(const GameObject& marker);
// Local position := the marker's world position; world rotation := its world rotation.
Placement markerPoseInWorld(const GameObject& marker);

enum class ParkOrder { FreezeThenPlace, PlaceThenFreeze };

// Parks the machine that `body` belongs to on `marker` and returns it.
GameObject& park(GameObject& marker, const GameObject& body, ParkOrder order,
                 const Placement& place);

}  // namespace digsite::missions
