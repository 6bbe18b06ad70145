/*
 * Two touches move the pipe, the worker's into his hand and the destination's into its place. Each
 * re-parents the pipe first and then tweens its local pose, and the visible result of each step
 * waits for the tween to finish.
 */
#include "missions/pipes/VanPipe.h"

#include "missions/pipes/carry_steps.h"
#include "platform/content/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/services/animator.h"

namespace digsite {

using namespace missions;

namespace {

constexpr const char* kHoldFlag = "hold";
constexpr float kPickUpSeconds = 1.0f;
constexpr float kSetDownSeconds = 1.0f;

}  // namespace

void VanPipe::describe(TypeBuilder<VanPipe>& type) {
    type.field("HandPos", &VanPipe::HandPos)
        .field("HandRot", &VanPipe::HandRot)
        .field("PPos", &VanPipe::PPos)
        .field("PRot", &VanPipe::PRot)
        .field("Hand", &VanPipe::Hand)
        .field("PlaceDetector", &VanPipe::PlaceDetector)
        .field("Water", &VanPipe::Water);
}

void VanPipe::OnTriggerEnter(Collider& other) {
    GameObject& body = other.gameObject();
    if (body.compareTag("Player")) pickUp(body);
    if (body.compareTag("PipePlace")) setDown(body);
}

// The carrying pose is set between the re-parenting and the move, so a worker without an animator
// leaves the pipe in his hand but unmoved.
void VanPipe::pickUp(GameObject& worker) {
    GameObject& pipe = gameObject();
    pipe.setParent(&*Hand);
    worker.requireComponent<Animator>().setBool(kHoldFlag, true);
    // The destination appears only when the pipe has reached the hand, so on the first carry a
    // set-down cannot start during the pick-up move.
    tweenPose(*this, pipe, HandPos, HandRot, kPickUpSeconds,
              [this] { PlaceDetector->setActive(true); });
}

void VanPipe::setDown(GameObject& place) {
    GameObject& pipe = gameObject();
    pipe.requireComponent<BoxCollider>().setEnabled(false);
    // The pipe goes under the place's parent, not the place, because the next line deactivates the
    // place and a child would go inactive with it.
    pipe.setParent(&parentOf(place, "the destination's holder"));
    place.setActive(false);
    tweenPose(*this, pipe, PPos, PRot, kSetDownSeconds, [this] { Water->setActive(false); });
}

}  // namespace digsite
