/*
 * Trigger entries drive a two-state carry, with isPicked choosing which touch counts: a magnet
 * while it is false, a slot while it is true. The flag flips as soon as the touch is handled,
 * while the move itself is a tween that runs on afterwards.
 */
#include "missions/pipes/PipeUnloading.h"

#include "missions/pipes/carry_steps.h"
#include "missions/pipes/series_pipe.h"
#include "platform/content/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace digsite {

using namespace missions;

namespace {

constexpr glm::vec3 kFullScale{1.0f, 1.0f, 1.0f};

}  // namespace

void PipeUnloading::describe(TypeBuilder<PipeUnloading>& type) {
    type.field("LPos", &PipeUnloading::LPos)
        .field("LRot", &PipeUnloading::LRot)
        .field("next", &PipeUnloading::next)
        .field("NextIndicator", &PipeUnloading::NextIndicator)
        .field("isPicked", &PipeUnloading::isPicked)
        .field("isLast", &PipeUnloading::isLast);
}

void PipeUnloading::OnTriggerEnter(Collider& other) {
    GameObject& body = other.gameObject();
    if (body.compareTag("Magnet") && !isPicked) pickUp(body);
    if (body.compareTag("LoaderPlace") && isPicked) setDown(body);
}

void PipeUnloading::pickUp(GameObject& magnet) {
    isPicked = true;
    hangOnMagnet(*this, magnet);
}

void PipeUnloading::setDown(GameObject& slot) {
    // Cleared although the pipe is done: what keeps the magnet from lifting it again is its own
    // volume going off below.
    isPicked = false;
    slot.requireComponent<Renderer>().setEnabled(false);
    slot.requireComponent<BoxCollider>().setEnabled(false);
    GameObject& pipe = gameObject();
    pipe.requireComponent<BoxCollider>().setEnabled(false);
    pipe.setParent(&slot);
    // Set after the re-parenting, so the scale is relative to the slot.
    pipe.setLocalScale(kFullScale);
    tweenPose(*this, pipe, LPos, LRot, kSeriesSetDownSeconds);
    // The last pipe has no successor, so this return must come before next and NextIndicator are
    // dereferenced.
    if (isLast) return;
    next->requireComponent<BoxCollider>().setEnabled(true);
    NextIndicator->setActive(true);
}

}  // namespace digsite
