#pragma once
// A group of pieces the driller breaks away (its children). Once 13 or fewer are left it
// swaps in the second, fractured stage, takes the route marker off the map and removes
// itself with what is left under it. Meanwhile it counts the pieces gone, one a frame.
// Level content sets: `secndfractured` (the second stage, inactive) and `arr` (the marker
// object, carrying a MinimapMarker); `FracturedObject`, `Rock` and `excavatordriller` are
// kept for the content but read by no step.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class endpoint final : public Behaviour {
    DIGSITE_COMPONENT(endpoint)
public:
    Ref<GameObject> FracturedObject;
    Ref<GameObject> Rock;
    Ref<GameObject> excavatordriller;
    Ref<GameObject> secndfractured;
    Ref<GameObject> arr;
    float count = 0.0f;       // children counted as gone
    float totalChild = 0.0f;  // children still expected

    void Start() override;
    void Update() override;

    static void describe(TypeBuilder<endpoint>& type);
};

}  // namespace digsite
