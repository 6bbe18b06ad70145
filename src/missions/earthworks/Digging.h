#pragma once
// The excavator's bucket on levels 1 and 6, with instruction texts at each turn.
// Level 1: one load. Touching the dig area takes it and lights the dump place; emptying it
// there raises the pile and lights the parking place ("Park the excavator ..."). What the
// parking place does is its own script's.
// Level 6: up to five loads from a stack of dig areas. Each dump freezes the excavator until
// the bucket has emptied and the pile has risen a step; then the next layer of the stack
// becomes the dig area and the machine is released. After the fifth the machine stays frozen.
// Sits on the bucket, which carries a trigger volume and, as children, its load (0) and dust
// effect (1). A dump place's child 0 is its pile.
// Level content sets: `GravelPlace` (level 1's dump place, with a Renderer), `Parking`,
// `RuntimeInstr` (carries the RunTimeInst popup) and `Excavator` (with a Rigidbody). On
// level 6 each dig area is the only child of a holder with its own trigger volume, and holds
// the next layer as its child 0.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class Digging final : public Behaviour {
    DIGSITE_COMPONENT(Digging)
public:
    Ref<GameObject> GravelPlace;
    Ref<GameObject> Parking;
    Ref<GameObject> RuntimeInstr;
    Ref<GameObject> Excavator;

private:
    bool count = false;
    bool isPicked = false;
    Ref<GameObject> gravel;
    int DigCount = 0;

public:
    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<Digging>& type);

private:
    void PlayDust();
    void StopDust();

    void levelOneDig(GameObject& area);
    void levelOneUnload(GameObject& place);
    void levelSixDig(GameObject& area);
    void levelSixUnload(GameObject& place);
    void nextLayer(const Ref<GameObject>& dug);
    void showInstruction(const char* text);
};

}  // namespace digsite
