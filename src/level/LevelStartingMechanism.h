#pragma once
// Level start-up of the ten-level line-up (excavator, magnet crane, van, wheel loader,
// magnet picker, mixer truck): at scene start it makes the stored level's machine drivable,
// points the minimap at it, switches on its control panels and camera, puts the level's
// props in place and, on levels 1 to 5, shows the first instruction. Any other level number
// leaves the scene as it is.
// Level content sets every field: `map` (carries the Minimap overlay), the seven machines
// (each with a VehicleController), their cameras, the props of levels 2, 4, 7 and 8,
// `RuntimeInstruct` (carries the RunTimeInst popup) and the three control panels.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class LevelStartingMechanism final : public Behaviour {
    DIGSITE_COMPONENT(LevelStartingMechanism)
public:
    Ref<GameObject> map;
    Ref<GameObject> Excavator;
    Ref<GameObject> Buldozer;
    Ref<GameObject> MobileMagnetCrane;
    Ref<GameObject> MagnetPicker;
    Ref<GameObject> Van;
    Ref<GameObject> Loader;
    Ref<GameObject> Mixture;
    Ref<GameObject> ExcavatorCam;
    Ref<GameObject> MobileMagnetCraneCam;
    Ref<GameObject> MagnetPickerCam;
    Ref<GameObject> VanCam;
    Ref<GameObject> LoaderCam;
    Ref<GameObject> MixtureCam;
    Ref<GameObject> Lev2Indicator;
    Ref<GameObject> Lev2Pipe;
    Ref<GameObject> Lev4Pipe;
    Ref<GameObject> Lev7Indicator;
    Ref<GameObject> Lev8Pipes;
    Ref<GameObject> RuntimeInstruct;
    Ref<GameObject> VehicleCtrl;
    Ref<GameObject> ExcCtrl;
    Ref<GameObject> PickerCtrl;

    void Start() override;

    // The minimap overlay carried by `map` follows target.
    void Map(Ref<GameObject> target);

    static void describe(TypeBuilder<LevelStartingMechanism>& type);

private:
    void switchOnDriverInput(GameObject& machine);
    void showInstruction(const char* text, int seconds);
};

}  // namespace digsite
