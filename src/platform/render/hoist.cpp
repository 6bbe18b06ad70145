/*
 * Hangs a holder and its cable plumb below an arm. Start measures the full cable length once from
 * the holder's local height; hang then levels this object, shortens the cable where the machine
 * leaves too little room, and places holder and cable to match.
 */
#include "platform/render/hoist.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/content/type_registry.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/render/speed_spin.h"
#include "platform/scene/game_object.h"

namespace digsite {

namespace {

constexpr float kShortest = 0.2f;  // metres of cable left when the arm is at its lowest

}  // namespace

void Hoist::describe(TypeBuilder<Hoist>& type) {
    type.field("holder", &Hoist::holder)
        .field("cable", &Hoist::cable)
        .field("clearance", &Hoist::clearance);
}

void Hoist::Start() {
    // A holder at y -3 gives 3 m; the floor keeps the clamp's bounds in hang ordered.
    if (GameObject* h = holder.get()) fullLength_ = std::max(kShortest, -h->localPosition().y);
    hang();
}

void Hoist::hang() {
    GameObject* h = holder.get();
    if (!h || fullLength_ < 0.0f) return;
    GameObject& self = gameObject();

    // Plumb: keep only the heading of the arm it hangs from.
    const glm::quat arm = self.parent() ? self.parent()->rotation() : glm::quat(1, 0, 0, 0);
    const glm::vec3 forward = arm * glm::vec3(0, 0, 1);
    const float yaw = std::atan2(forward.x, forward.z);
    // An arm pointing straight up or down has no heading.
    const bool level = std::fabs(forward.x) + std::fabs(forward.z) > 1e-5f;
    self.setRotation(level ? glm::angleAxis(yaw, glm::vec3(0, 1, 0)) : glm::quat(1, 0, 0, 0));

    float length = fullLength_;
    if (const VehicleController* machine = machineOf(self)) {
        // Hanging from 4 m over a machine at 0 with clearance 1 leaves 3 m.
        const float room = self.position().y - (machine->gameObject().position().y + clearance);
        length = std::clamp(room, kShortest, fullLength_);
    }
    paidOut_ = length;
    const glm::vec3 at = h->localPosition();
    h->setLocalPosition({at.x, -length, at.z});
    if (GameObject* c = cable.get()) {
        const glm::vec3 s = c->localScale();
        // Centre and y scale are both half the length, so a mesh spanning -1 to 1 reaches from
        // this object to the holder's height.
        c->setLocalPosition({c->localPosition().x, -length * 0.5f, c->localPosition().z});
        c->setLocalScale({s.x, length * 0.5f, s.z});
    }
}

}  // namespace digsite
