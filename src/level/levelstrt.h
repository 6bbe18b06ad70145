#pragma once
// Level start-up of the twenty-level line-up: bulldozer or excavator on levels 1 to 10, the
// planner on 11 to 15, the driller on 16 to 20. At scene start it switches the stored level's
// machine on and the others of the line-up off, switches on the arm panel, points the minimap
// at the machine, starts its engine or driver input and switches on its camera. Levels 6 to
// 8 leave machine, camera and minimap to their own content; any other level number leaves
// the scene as it is.
// Level content sets: `map` (carries the Minimap overlay), the six machines (each with a
// VehicleController), the cameras and the panels. `jawsCam` and `VehicleCtrl` are carried for
// the content; no step uses them.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class levelstrt final : public Behaviour {
    DIGSITE_COMPONENT(levelstrt)
public:
    Ref<GameObject> map;
    Ref<GameObject> Excavator;
    Ref<GameObject> jaws;
    Ref<GameObject> bulldozer;
    Ref<GameObject> loader;
    Ref<GameObject> planner;
    Ref<GameObject> driler;
    Ref<GameObject> buldozerCam;
    Ref<GameObject> ExcavatorCam;
    Ref<GameObject> jawsCam;
    Ref<GameObject> plannerCam;
    Ref<GameObject> drillerCam;
    Ref<GameObject> VehicleCtrl;
    Ref<GameObject> ExcCtrl;

    void Start() override;

    // The minimap overlay carried by `map` follows target.
    void Map(Ref<GameObject> target);

    static void describe(TypeBuilder<levelstrt>& type);
};

}  // namespace digsite
