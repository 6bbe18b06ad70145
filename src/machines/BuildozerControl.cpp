/*
 * Each physics step turns three input axes into states of -1, 0 or 1 and hands each to a
 * joint_step helper with that joint's limits. The states are stored in public fields but computed
 * afresh every step, so a value written from outside does not last. All three joints share
 * `angle`, which keeps the compared value of the last joint whose axis was pushed.
 */
#include "machines/BuildozerControl.h"

#include "machines/joint_step.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/services/audio_source.h"

namespace digsite {

void BuildozerControl::describe(TypeBuilder<BuildozerControl>& type) {
    type.field("Piston", &BuildozerControl::Piston)
        .field("hand", &BuildozerControl::hand)
        .field("PistonChild", &BuildozerControl::PistonChild)
        .field("minPiston", &BuildozerControl::minPiston)
        .field("maxPiston", &BuildozerControl::maxPiston)
        .field("minPistonPos", &BuildozerControl::minPistonPos)
        .field("maxPistonPos", &BuildozerControl::maxPistonPos)
        .field("minHand", &BuildozerControl::minHand)
        .field("maxHand", &BuildozerControl::maxHand)
        .field("StatePiston", &BuildozerControl::StatePiston)
        .field("StateHand", &BuildozerControl::StateHand)
        .field("StatePistonMov", &BuildozerControl::StatePistonMov)
        .asset("bodyClip", &BuildozerControl::bodyClip)
        .field("audBody", &BuildozerControl::audBody)
        .field("angle", &BuildozerControl::angle)
        .field("handObj", &BuildozerControl::handObj)
        .field("objPosition", &BuildozerControl::objPosition)
        .field("pickParent", &BuildozerControl::pickParent)
        .field("pickObject", &BuildozerControl::pickObject)
        .field("projector", &BuildozerControl::projector)
        .field("pos", &BuildozerControl::pos)
        .field("value", &BuildozerControl::value);
}

void BuildozerControl::FixedUpdate() {
    // The only optional references: a bulldozer without a projector still drives its gear.
    if (projector && pos) projector->setPosition(pos->position());

    const Input& input = engine().input();
    StatePiston = axisState(input, "ExcvatorArm");
    StateHand = axisState(input, "ExcvatorHand");
    StatePistonMov = axisState(input, "ExcvatorForeArm");

    // Unmapped, so with limits 20 and 60 a reported 350 stays 350: it blocks +1 but lets -1 turn
    // the arm.
    rotationStep(Piston, StatePiston, {EulerComponent::X, false, minPiston, maxPiston, value},
                 angle);
    rotationStep(hand, StateHand, {EulerComponent::X, true, minHand, maxHand, value}, angle);
    // Uses the fixed slide instead of `value`. With a maximum of 0.10, a rod at 0.09 moves to 0.12
    // and then accepts only the way back.
    slideStep(PistonChild, StatePistonMov, minPistonPos, maxPistonPos, kPistonSlide, angle);
}

}  // namespace digsite
