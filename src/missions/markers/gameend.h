#pragma once
// Level 20: a group of pieces the driller breaks away (its children). Once 13 or fewer are
// left the level completes and the driller is frozen where it stands, every frame from then
// on (the game manager acts on the first call only). It counts the pieces gone, one a frame,
// on any level.
// Level content sets: `excavatordriller` (the driller, carrying a Rigidbody);
// `FracturedObject` and `Rock` are kept for the content but read by no step.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class gameend final : public Behaviour {
    DIGSITE_COMPONENT(gameend)
public:
    Ref<GameObject> FracturedObject;
    Ref<GameObject> Rock;
    Ref<GameObject> excavatordriller;
    float count = 0.0f;       // children counted as gone
    float totalChild = 0.0f;  // children still expected

    void Start() override;
    void Update() override;

    static void describe(TypeBuilder<gameend>& type);

private:
    void completeLevel();
};

}  // namespace digsite
