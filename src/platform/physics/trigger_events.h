#pragma once
// Delivery of one trigger enter or exit between two colliders: the engine's trigger phase
// (Engine::deliverTriggerEvents, after each physics step) calls it for every crossing the step
// buffered, and the scenario runner's touch/leave call it directly, so a scripted contact and
// a physics contact reach the scripts the same way, with or without a physics world.
//
// Receivers: every live component of a's object, then of a's body object when the collider
// sits on a child of its body (a machine's script hears what its parts touch), each given b;
// then the same on b's side, given a. Both colliders are re-checked before every hook, so a
// hook that destroys or disables one ends the delivery; hooks added meanwhile are not called.

namespace digsite {

class Collider;

void deliverTriggerEnter(Collider& a, Collider& b);
void deliverTriggerExit(Collider& a, Collider& b);

}  // namespace digsite
