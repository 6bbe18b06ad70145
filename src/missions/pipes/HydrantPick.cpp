/*
 * Carries the hydrant from the ground to the magnet and from there to its place, one trigger touch
 * for each move. Both moves change the hydrant's parent and tween it to a pose in the new parent's
 * space, so the parent decides what the target numbers mean.
 */
#include "missions/pipes/HydrantPick.h"

#include "missions/pipes/carry_steps.h"
#include "platform/content/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace digsite {

using namespace missions;

namespace {

constexpr float kPickUpSeconds = 0.5f;
constexpr glm::vec3 kSeated{0.0f, 0.0f, 0.0f};
constexpr float kSetDownSeconds = 1.0f;

}  // namespace

void HydrantPick::describe(TypeBuilder<HydrantPick>& type) {
    type.field("HPos", &HydrantPick::HPos)
        .field("HRot", &HydrantPick::HRot)
        .field("Indicator", &HydrantPick::Indicator);
}

void HydrantPick::OnTriggerEnter(Collider& other) {
    GameObject& body = other.gameObject();
    if (body.compareTag("Magnet")) pickUp(body);
    if (body.compareTag("PipePlace")) setDown(body);
}

void HydrantPick::pickUp(GameObject& magnet) {
    GameObject& hydrant = gameObject();
    destroy(childAt(hydrant, 0, "part the magnet removes"));
    // The indicator waits for the end of the lift, half a second after the touch.
    attach(*this, hydrant, parentOf(magnet, "the magnet's arm"), HPos, HRot, kPickUpSeconds,
           [this] { Indicator->setActive(true); });
}

void HydrantPick::setDown(GameObject& place) {
    GameObject& hydrant = gameObject();
    // The place loses its renderer and collider but stays active, because the hydrant is about to
    // become its child and would go inactive with it.
    place.requireComponent<Renderer>().setEnabled(false);
    hydrant.requireComponent<BoxCollider>().setEnabled(false);
    place.requireComponent<BoxCollider>().setEnabled(false);
    // Must come before the tween: the zero pose means the place's origin once the place is the
    // parent.
    hydrant.setParent(&place);
    tweenPose(*this, hydrant, kSeated, kSeated, kSetDownSeconds);
}

}  // namespace digsite
