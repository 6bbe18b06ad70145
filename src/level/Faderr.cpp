/*
 * Drives a fade through two opposite animator flags: FadeMe() sets them for fading in and starts a
 * routine that swaps them after the wait.
 */
#include "level/Faderr.h"

#include <stdexcept>
#include <string>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/services/animator.h"

namespace digsite {

namespace {

Animator& animatorOf(const GameObject& object) {
    Animator* animator = &object.requireComponent<Animator>();
    return *animator;
}

}  // namespace

void Faderr::describe(TypeBuilder<Faderr>& type) {
    type.op("FadeMe", &Faderr::FadeMe);
}

void Faderr::FadeMe(int time) {
    Animator& animator = animatorOf(gameObject());
    animator.setBool("FadeIN", true);
    animator.setBool("FadeOut", false);
    startRoutine(fadeOutAfter(time));
}

Routine Faderr::fadeOutAfter(int time) {
    co_await seconds(time);
    // Looked up again after the wait, so no reference to the animator is held while the routine
    // sleeps.
    Animator& animator = animatorOf(gameObject());
    animator.setBool("FadeIN", false);
    animator.setBool("FadeOut", true);
}

}  // namespace digsite
