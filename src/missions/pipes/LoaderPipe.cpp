/*
 * Moves the pipe in two trigger-driven steps, first onto the magnet's arm and then into the
 * destination's holder. The magnet's step lights the destination when its tween ends, and the
 * destination's touch starts the second step. No state is kept between the two, so the tag of the
 * touching body alone decides which one runs.
 */
#include "missions/pipes/LoaderPipe.h"

#include "missions/pipes/carry_steps.h"
#include "platform/content/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace digsite {

using namespace missions;

namespace {

constexpr float kPickUpSeconds = 1.0f;
constexpr float kSetDownSeconds = 1.0f;

}  // namespace

void LoaderPipe::describe(TypeBuilder<LoaderPipe>& type) {
    type.field("MPos", &LoaderPipe::MPos)
        .field("MRot", &LoaderPipe::MRot)
        .field("Detector", &LoaderPipe::Detector)
        .field("PickerCam", &LoaderPipe::PickerCam)
        .field("AnimCam", &LoaderPipe::AnimCam);
}

void LoaderPipe::OnTriggerEnter(Collider& other) {
    GameObject& body = other.gameObject();
    if (body.compareTag("Magnet")) pickUp(body);
    if (body.compareTag("PipePlace")) setDown(body);
}

void LoaderPipe::pickUp(GameObject& magnet) {
    // The pipe hangs from the magnet's parent, so MPos and MRot are relative to the arm and not to
    // the magnet.
    attach(*this, gameObject(), parentOf(magnet, "the magnet's arm"), MPos, MRot, kPickUpSeconds,
           [this] { Detector->setActive(true); });
}

// The target is the marker's pose as it stands now, read after the pipe has joined the
// marker's parent, so both poses are in the same space.
void LoaderPipe::setDown(GameObject& place) {
    PickerCam->setActive(false);
    AnimCam->setActive(true);
    GameObject& pipe = gameObject();
    // With its own collider off, the pipe takes no further magnet touch that would lift it again
    // from where it is laid.
    pipe.requireComponent<BoxCollider>().setEnabled(false);
    place.requireComponent<Renderer>().setEnabled(false);
    place.requireComponent<BoxCollider>().setEnabled(false);
    // The pipe becomes a sibling of the marker, which lets the marker's local pose serve as the
    // target without conversion.
    pipe.setParent(&parentOf(place, "the destination's holder"));
    tweenPose(*this, pipe, place.localPosition(), place.localEulerAngles(), kSetDownSeconds);
}

}  // namespace digsite
