/*
 * Loads one pipe of a chain, with isPicked deciding which touch counts: the magnet's while the
 * pipe is free, the slot's while it hangs. Laying a pipe ends its own part and opens the next
 * one's by switching colliders.
 */
#include "missions/pipes/PipeLoading.h"

#include "missions/pipes/carry_steps.h"
#include "missions/pipes/series_pipe.h"
#include "platform/content/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace digsite {

using namespace missions;

void PipeLoading::describe(TypeBuilder<PipeLoading>& type) {
    type.field("LPos", &PipeLoading::LPos)
        .field("LRot", &PipeLoading::LRot)
        .field("next", &PipeLoading::next)
        .field("isLast", &PipeLoading::isLast)
        .field("isPicked", &PipeLoading::isPicked);
}

void PipeLoading::OnTriggerEnter(Collider& other) {
    GameObject& body = other.gameObject();
    if (body.compareTag("Magnet") && !isPicked) pickUp(body);
    if (body.compareTag("LoaderPlace") && isPicked) setDown(body);
}

void PipeLoading::pickUp(GameObject& magnet) {
    // Set before the lift has run its time, so a second magnet touch on the way up is ignored.
    isPicked = true;
    hangOnMagnet(*this, magnet);
}

void PipeLoading::setDown(GameObject& slot) {
    isPicked = false;
    GameObject& pipe = gameObject();
    pipe.requireComponent<BoxCollider>().setEnabled(false);
    attach(*this, pipe, parentOf(slot, "the loader's bed"), LPos, LRot, kSeriesSetDownSeconds);
    // The next pipe is opened in the same call that starts the laying, without waiting for
    // kSeriesSetDownSeconds to pass.
    if (isLast)
        slot.requireComponent<Renderer>().setEnabled(false);
    else
        next->requireComponent<BoxCollider>().setEnabled(true);
}

}  // namespace digsite
