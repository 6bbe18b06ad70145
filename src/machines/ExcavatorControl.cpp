/*
 * Two activities run side by side: FixedUpdate moves the four joints from the input axes, and a
 * routine begun in Start switches on the bucket's collider later. The joints already answer the
 * axes during that wait. `angle` is shared by the four joints and ends each step with the value of
 * the last one pushed, in the order body, lBow, arm, hand.
 */
#include "machines/ExcavatorControl.h"

#include <stdexcept>

#include "machines/joint_step.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/services/audio_source.h"

namespace digsite {

void ExcavatorControl::describe(TypeBuilder<ExcavatorControl>& type) {
    type.field("body", &ExcavatorControl::body)
        .field("lBow", &ExcavatorControl::lBow)
        .field("arm", &ExcavatorControl::arm)
        .field("hand", &ExcavatorControl::hand)
        .field("minBody", &ExcavatorControl::minBody)
        .field("maxBody", &ExcavatorControl::maxBody)
        .field("minLBow", &ExcavatorControl::minLBow)
        .field("maxLBow", &ExcavatorControl::maxLBow)
        .field("minArm", &ExcavatorControl::minArm)
        .field("maxArm", &ExcavatorControl::maxArm)
        .field("minHand", &ExcavatorControl::minHand)
        .field("maxHand", &ExcavatorControl::maxHand)
        .field("StateBody", &ExcavatorControl::StateBody)
        .field("StateLBow", &ExcavatorControl::StateLBow)
        .field("StateArm", &ExcavatorControl::StateArm)
        .field("StateHand", &ExcavatorControl::StateHand)
        .asset("bodyClip", &ExcavatorControl::bodyClip)
        .field("audBody", &ExcavatorControl::audBody)
        .field("angle", &ExcavatorControl::angle)
        .field("value", &ExcavatorControl::value)
        .field("bodyvalue", &ExcavatorControl::bodyvalue);
}

// Only begins the routine; the wait happens inside it, so Start returns without blocking the
// scene.
void ExcavatorControl::Start() {
    startRoutine(EnableCollider());
}

void ExcavatorControl::FixedUpdate() {
    const Input& input = engine().input();
    StateBody = axisState(input, "ExcvatorBody");
    StateLBow = axisState(input, "ExcvatorArm");
    StateArm = axisState(input, "ExcvatorForeArm");
    StateHand = axisState(input, "ExcvatorHand");

    // The only joint compared about y, with its own step vector. With minBody at -90, a reported
    // 270 maps to -90, which is not above the limit, so state -1 no longer turns it.
    rotationStep(body, StateBody, {EulerComponent::Y, true, minBody, maxBody, bodyvalue}, angle);
    rotationStep(lBow, StateLBow, {EulerComponent::X, true, minLBow, maxLBow, value}, angle);
    rotationStep(arm, StateArm, {EulerComponent::X, true, minArm, maxArm, value}, angle);
    // The bucket curls like the bulldozer's hand: players expect the fourth axis to move it.
    // Limits left at 0 and 0 keep it still, as a bucket without a hand control would be.
    rotationStep(hand, StateHand, {EulerComponent::X, true, minHand, maxHand, value}, angle);
}

// `hand` must be set and carry a BoxCollider even if its axis is never pushed, since this routine
// dereferences it regardless of input.
Routine ExcavatorControl::EnableCollider() {
    co_await seconds(5);
    auto* collider = &hand->requireComponent<BoxCollider>();
    collider->setEnabled(true);
}

}  // namespace digsite
