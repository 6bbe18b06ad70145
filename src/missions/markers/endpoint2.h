#pragma once
// The driller levels 16 to 20: a group of pieces the driller breaks away (its children).
// Once few enough are left (4 on level 18, 13 on the others) the level completes and the
// driller is frozen where it stands, every frame from then on (the game manager acts on the
// first call only). It counts the pieces gone, one a frame, on any level.
// Level content sets: `excavatordriller` (the driller, carrying a Rigidbody);
// `FracturedObject` and `Rock` are kept for the content but read by no step.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class endpoint2 final : public Behaviour {
    DIGSITE_COMPONENT(endpoint2)
public:
    Ref<GameObject> FracturedObject;
    Ref<GameObject> Rock;
    Ref<GameObject> excavatordriller;
    float count = 0.0f;       // children counted as gone
    float totalChild = 0.0f;  // children still expected

    void Start() override;
    void Update() override;

    static void describe(TypeBuilder<endpoint2>& type);

private:
    void completeLevel();
};

}  // namespace digsite
