#include "platform/physics/trigger_events.h"

#include <vector>

#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace digsite {

namespace {

enum class Crossing { Enter, Exit };

// A collider that has been destroyed, or is no longer live, takes no further part.
Collider* stillLive(Handle<Collider> h) {
    auto* c = h.get();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

// The components to notify on one side, taken before any hook runs.
std::vector<Handle<Component>> receivers(const Collider& self) {
    std::vector<Handle<Component>> out;
    GameObject& own = self.gameObject();
    for (const auto& c : own.components()) out.push_back(c->handle());
    if (Rigidbody* body = self.attachedRigidbody(); body && &body->gameObject() != &own)
        for (const auto& c : body->gameObject().components()) out.push_back(c->handle());
    return out;
}

// Returns false once either collider is gone, which ends the whole delivery.
bool notify(const std::vector<Handle<Component>>& targets, Handle<Collider> selfHandle,
            Handle<Collider> otherHandle, Crossing crossing) {
    for (Handle<Component> h : targets) {
        Collider* self = stillLive(selfHandle);
        Collider* other = stillLive(otherHandle);
        if (!self || !other) return false;
        auto* c = h.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (crossing == Crossing::Enter)
            c->engine().guarded(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*other); });
        else
            c->engine().guarded(c, "OnTriggerExit", [&] { c->OnTriggerExit(*other); });
    }
    return true;
}

void deliver(Collider& a, Collider& b, Crossing crossing) {
    const Handle<Collider> ha = handleOf(a);
    const Handle<Collider> hb = handleOf(b);
    const std::vector<Handle<Component>> onA = receivers(a);
    const std::vector<Handle<Component>> onB = receivers(b);
    if (notify(onA, ha, hb, crossing)) notify(onB, hb, ha, crossing);
}

}  // namespace

void deliverTriggerEnter(Collider& a, Collider& b) {
    deliver(a, b, Crossing::Enter);
}
void deliverTriggerExit(Collider& a, Collider& b) {
    deliver(a, b, Crossing::Exit);
}

}  // namespace digsite
