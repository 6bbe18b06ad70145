/*
 * Runs one stop in a chain of pouring places: park the truck, grow a heap over a fixed time, then
 * release the truck. The end of the scale tween drives the rest by calling pourDone, which either
 * lights the next marker or ends the chain through NextTask. The parked truck travels along as a
 * handle, while NextTask works on the `Mixture` field set by content.
 */
#include "missions/parking/MixtureParking.h"

#include <glm/vec3.hpp>

#include "missions/parking/park_steps.h"
#include "missions/pipes/carry_steps.h"
#include "platform/content/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace digsite {

using namespace missions;

namespace {

constexpr glm::vec3 kPouredHeap{0.9258012f, 2.992708f, 1.762511f};
constexpr float kPourSeconds = 5.0f;

}  // namespace

void MixtureParking::describe(TypeBuilder<MixtureParking>& type) {
    type.field("Gravel", &MixtureParking::Gravel)
        .field("Particles", &MixtureParking::Particles)
        .field("Next", &MixtureParking::Next)
        .field("GravelParent", &MixtureParking::GravelParent)
        .field("Surface", &MixtureParking::Surface)
        .field("Roller", &MixtureParking::Roller)
        .field("RollerCam", &MixtureParking::RollerCam)
        .field("Mixture", &MixtureParking::Mixture)
        .field("MixtureCam", &MixtureParking::MixtureCam)
        .field("vehicleCtrls", &MixtureParking::vehicleCtrls)
        .field("RollerCtrls", &MixtureParking::RollerCtrls)
        .field("isLast", &MixtureParking::isLast)
        .op("NextTask", &MixtureParking::NextTask);
}

void MixtureParking::OnTriggerEnter(Collider& other) {
    GameObject& body = other.gameObject();
    if (!body.compareTag("Mixture")) return;
    // Kept as a handle and captured by value below, because the callback runs after this function
    // has returned.
    const Ref<GameObject> truck =
        &park(gameObject(), body, ParkOrder::FreezeThenPlace, markerPoseAsLocal(gameObject()));
    Particles->setActive(true);
    // Looked up on this marker at each parking, so a value set by content is overwritten.
    Gravel = &childAt(gameObject(), 0, "gravel heap");
    scaleLocal(*Gravel, kPouredHeap, kPourSeconds, [this, truck] { pourDone(truck); });
}

void MixtureParking::pourDone(const Ref<GameObject>& truck) {
    Particles->setActive(false);
    setDriverInput(*truck, true);
    // None clears all six constraints, including any the truck had before it was parked.
    truck->requireComponent<Rigidbody>().setConstraints(RigidbodyConstraints::None);
    if (isLast)
        NextTask();
    else
        Next->setActive(true);
}

void MixtureParking::NextTask() {
    // pourDone has just given the truck its input back, so the hand-over has to take it away
    // again.
    setDriverInput(*Mixture, false);
    MixtureCam->setActive(false);
    GravelParent->setActive(true);
    Surface->setActive(true);
    setDriverInput(*Roller, true);
    RollerCam->setActive(true);
    vehicleCtrls->setActive(false);
    RollerCtrls->setActive(true);
    // Comes last because the marker running this code sits under that parent and goes inactive
    // with it.
    parentOf(gameObject(), "the chain's holder").setActive(false);
}

}  // namespace digsite
