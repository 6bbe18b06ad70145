/*
 * Hangs a pipe on the magnet and later lays it at a fixed pose, preparing the next task along the
 * way. The place's touch moves the worker and switches the excavator's parking on at once, while
 * the instruction to park waits until the pipe has settled. The magnet's collider goes off at the
 * pick-up and is not switched on again here.
 */
#include "missions/pipes/PipeMechanismL2.h"

#include "missions/pipes/carry_steps.h"
#include "platform/content/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace digsite {

using namespace missions;

namespace {

// Where the worker stands when the excavator's parking lets him walk.
constexpr glm::vec3 kWorkerStand{118.58f, -2.52736f, 75.412f};
constexpr float kPickUpSeconds = 1.0f;
constexpr glm::vec3 kPlacedScale{1.0f, 1.0f, 1.0f};
constexpr float kScaleSeconds = 0.1f;
constexpr float kSetDownSeconds = 1.0f;
constexpr const char* kParkText = "Park the excavator on highlighted place";
constexpr int kParkTextSeconds = 5;

}  // namespace

void PipeMechanismL2::describe(TypeBuilder<PipeMechanismL2>& type) {
    type.field("Mpos", &PipeMechanismL2::Mpos)
        .field("MRot", &PipeMechanismL2::MRot)
        .field("PPos", &PipeMechanismL2::PPos)
        .field("PRot", &PipeMechanismL2::PRot)
        .field("Worker", &PipeMechanismL2::Worker)
        .field("ExcParking", &PipeMechanismL2::ExcParking)
        .field("RuntimeInstr", &PipeMechanismL2::RuntimeInstr);
}

void PipeMechanismL2::OnTriggerEnter(Collider& other) {
    GameObject& body = other.gameObject();
    if (body.compareTag("Magnet")) pickUp(body);
    if (body.compareTag("PipePlace")) setDown(body);
}

void PipeMechanismL2::pickUp(GameObject& magnet) {
    magnet.requireComponent<BoxCollider>().setEnabled(false);
    // The parent is the magnet itself, so Mpos and MRot are relative to it.
    attach(*this, gameObject(), magnet, Mpos, MRot, kPickUpSeconds);
}

void PipeMechanismL2::setDown(GameObject& place) {
    Worker->setLocalPosition(kWorkerStand);
    ExcParking->setActive(true);
    place.requireComponent<BoxCollider>().setEnabled(false);
    place.requireComponent<Renderer>().setEnabled(false);
    GameObject& pipe = gameObject();
    // Two levels up: for a place under holder H under G, the pipe goes to G, and PPos and PRot are
    // read in G's space.
    pipe.setParent(&parentOf(parentOf(place, "the place's holder"), "the place's grandparent"));
    // Started after the change of parent, since a local scale of 1 is relative to the new one. It
    // takes 0.1 seconds of the 1-second move, so the pipe has its final size well before it
    // arrives.
    scaleLocal(pipe, kPlacedScale, kScaleSeconds);
    // A handle copied into the callback, which runs after this function and its `place` reference
    // are gone.
    const Ref<GameObject> placeRef = place;
    tweenPose(*this, pipe, PPos, PRot, kSetDownSeconds, [this, placeRef] {
        // Switching off the place's renderer does not touch its child, so the highlight stays
        // until the pipe is down and is put out here.
        childAt(*placeRef, 0, "highlight").setActive(false);
        showInstruction(*RuntimeInstr, kParkText, kParkTextSeconds);
    });
}

}  // namespace digsite
