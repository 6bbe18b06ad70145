#pragma once
// The trigger in the bulldozer's hand on levels 1 and 2. When the worker on foot steps in,
// he leaves the scene and a worker figure stands in the hand instead; the player gets the
// bulldozer (its controls, camera and driver input) and, on level 1 or 2, that level's
// parking marker for the bulldozer lights up. At other levels the worker still boards and
// the bulldozer becomes drivable, but no marker lights. Any body but "Player" changes
// nothing.
// Sits on the hand's trigger volume, whose object has two children: 0 the worker figure
// (inactive at first), 1 what shows until the worker steps in.
// Level content sets: `WorkerCam`, `Buldozer` (with a VehicleController), `BuldozerCam`,
// `Parking` and `ParkingL2` (the bulldozer's markers for levels 1 and 2, inactive at first),
// `WorkerBtns`, `VehicleControl` and `PlayerSurvivalCollid`.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class BuldozerHandMechanim final : public Behaviour {
    DIGSITE_COMPONENT(BuldozerHandMechanim)
public:
    Ref<GameObject> WorkerCam;
    Ref<GameObject> Buldozer;
    Ref<GameObject> BuldozerCam;
    Ref<GameObject> Parking;
    Ref<GameObject> ParkingL2;
    Ref<GameObject> WorkerBtns;
    Ref<GameObject> VehicleControl;
    Ref<GameObject> PlayerSurvivalCollid;

    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<BuldozerHandMechanim>& type);
};

}  // namespace digsite
