#pragma once
// The parking markers of levels 1 and 2. When the excavator parks, the worker on foot takes
// over and is told to stand in the bulldozer's hand (ExcavNextTask); when the bulldozer
// parks, a fixed camera shows its arm and hand moving into the working pose, one tween after
// the other, and then the work button shows (BulNextTask). Level 1 keeps the arm's pivot and
// moves piston and hand; level 2 also swings the pivot, keeping its other two angles as they
// are at that moment. At other levels the bulldozer's parking only swaps the cameras.
// Sits on a marker with a Renderer and a BoxCollider; the machine is found above its tagged
// trigger body ("Excavator" three levels, "Buldozer" two) and carries a VehicleController and
// a Rigidbody.
// Level content sets: `Pos` / `Rot` (the parked machine's local pose), `RuntimeInstr`
// (carries the RunTimeInst popup); for the excavator's marker `ExcCtrl`, `WorkerCtrl`,
// `VehicleCtrl`, `PlayerSurvivalCollid`, `Worker`, `WorkerCam`, `ExcavCam` and
// `WorkerIndicator`; for the bulldozer's `pivot`, `piston`, `hand`, `AnimCam`, `BuldCam` and
// `WorkBtn`.

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class Parking final : public Behaviour {
    DIGSITE_COMPONENT(Parking)
public:
    Ref<GameObject> RuntimeInstr;
    glm::vec3 Pos{0.0f};
    glm::vec3 Rot{0.0f};
    Ref<GameObject> ExcCtrl;
    Ref<GameObject> WorkerCtrl;
    Ref<GameObject> VehicleCtrl;
    Ref<GameObject> PlayerSurvivalCollid;
    Ref<GameObject> Worker;
    Ref<GameObject> WorkerCam;
    Ref<GameObject> ExcavCam;
    Ref<GameObject> WorkerIndicator;
    Ref<GameObject> pivot;
    Ref<GameObject> piston;
    Ref<GameObject> hand;
    Ref<GameObject> AnimCam;
    Ref<GameObject> BuldCam;
    Ref<GameObject> WorkBtn;

    void OnTriggerEnter(Collider& other) override;

    void ExcavNextTask();
    void BulNextTask();

    static void describe(TypeBuilder<Parking>& type);

private:
    void levelOneArmMotion();
    void levelTwoArmMotion();
    void slidePiston(const glm::vec3& pistonTo, const glm::vec3& handTo);
    void turnHand(const glm::vec3& handTo);
};

}  // namespace digsite
