/*
 * Passes a body tagged "Loader" to the shared parking step with a constant pose and the
 * freeze-first order; bodies with other tags are ignored.
 */
#include "missions/parking/Lev8Parking.h"

#include <glm/vec3.hpp>

#include "missions/parking/park_steps.h"
#include "platform/content/type_registry.h"
#include "platform/physics/collider.h"

namespace digsite {

using namespace missions;

namespace {

// Not derived from the marker, so if the marker is moved in content these numbers must be changed
// too.
constexpr glm::vec3 kParkedPosition{114.77f, -2.22f, 141.51f};
constexpr glm::vec3 kParkedRotation{0.0f, 0.0f, 0.0f};

}  // namespace

void Lev8Parking::describe(TypeBuilder<Lev8Parking>&) {}

void Lev8Parking::OnTriggerEnter(Collider& other) {
    GameObject& body = other.gameObject();
    if (body.compareTag("Loader"))
        park(gameObject(), body, ParkOrder::FreezeThenPlace,
             localPose(kParkedPosition, kParkedRotation));
}

}  // namespace digsite
