#pragma once
// The loader's parking marker of level 4: the loader parks where the marker stands, and 3
// seconds later the magnet picker takes over, with its camera, its controls and the
// instruction to move the pipe off the loader. The driving controls stay on for the picker.
// Sits on a marker with a Renderer and a BoxCollider; the loader is found two levels above
// its "Loader" trigger body and carries a VehicleController and a Rigidbody.
// Level content sets: `LoaderCam`, `Magnetpicker` (with a VehicleController),
// `MagnetPickerCam`, `RuntimeInstr` (carries the RunTimeInst popup) and `pickerCtrls`.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class Level4Parking final : public Behaviour {
    DIGSITE_COMPONENT(Level4Parking)
public:
    Ref<GameObject> LoaderCam;
    Ref<GameObject> Magnetpicker;
    Ref<GameObject> MagnetPickerCam;
    Ref<GameObject> RuntimeInstr;
    Ref<GameObject> pickerCtrls;

    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<Level4Parking>& type);

private:
    Routine NextTask();
};

}  // namespace digsite
