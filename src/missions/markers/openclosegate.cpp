/*
 * Both trigger callbacks let only the "Player" tag through and play a named state on the animator.
 */
#include "missions/markers/openclosegate.h"

#include <stdexcept>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/services/animator.h"

namespace digsite {

void openclosegate::describe(TypeBuilder<openclosegate>&) {}

void openclosegate::OnTriggerEnter(Collider& other) {
    if (other.gameObject().tag() == "Player") animator().play("open");
}

void openclosegate::OnTriggerExit(Collider& other) {
    if (other.gameObject().tag() == "Player") animator().play("close");
}

// Looked up at each call instead of cached, so the gate needs its Animator only when a player
// crosses the volume.
Animator& openclosegate::animator() const {
    return gameObject().requireComponent<Animator>();
}

}  // namespace digsite
