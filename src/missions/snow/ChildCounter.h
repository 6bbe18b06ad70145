#pragma once
// Watches a group of objects (its own children) and, once every one of them has gone, cuts
// to an animation camera, takes the roller's driver input away and, 4 seconds later, removes
// itself. What follows the animation camera is the level content's.
// Level content sets: `AnimCam` (the animation camera, inactive), `RollerCam` (the roller's
// camera) and `Roller` (the roller machine, carrying a VehicleController).

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class ChildCounter final : public Behaviour {
    DIGSITE_COMPONENT(ChildCounter)
private:
    bool isChildCheck = false;  // fires once

public:
    Ref<GameObject> AnimCam;
    Ref<GameObject> RollerCam;
    Ref<GameObject> Roller;

    void Update() override;

    static void describe(TypeBuilder<ChildCounter>& type);

private:
    Routine CompleteMylevel();
};

}  // namespace digsite
