/*
 * Keeps a collider's fields and its registration with the physics world in step. Going live
 * registers it and stopping removes it; in between, a setter that really changes a value reports
 * it through changed(), which does nothing while link_.world is null.
 */
#include "platform/physics/collider.h"

#include "platform/engine.h"
#include "platform/physics/rigidbody.h"

namespace digsite {

// Normally OnDisable has already left the world; this covers a component torn down without it.
Collider::~Collider() {
    if (link_.world) link_.world->removeCollider(*this);
}

void Collider::setTrigger(bool trigger) {
    if (isTrigger == trigger) return;
    isTrigger = trigger;
    changed();
}

// Climbs from the own object to the root. A disabled body doesn't end the search, so an enabled
// one further up still wins.
Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* body = o->getComponent<Rigidbody>(); body && body->isActiveAndEnabled())
            return body;
    return nullptr;
}

void Collider::OnEnable() {
    // The link check prevents a second registration.
    if (PhysicsSystem* world = engine().physics(); world && !link_.world) world->addCollider(*this);
}

void Collider::OnDisable() {
    if (link_.world) link_.world->removeCollider(*this);
}

void Collider::changed() {
    if (link_.world) link_.world->updateCollider(*this);
}

void BoxCollider::setCenter(const glm::vec3& value) {
    if (center == value) return;
    center = value;
    changed();
}

void BoxCollider::setSize(const glm::vec3& value) {
    if (size == value) return;
    size = value;
    changed();
}

}  // namespace digsite
