#pragma once
// One pouring place of the mixer truck on level 10. The truck parks where the marker stands
// and cannot move while gravel pours for 5 seconds and the marker's heap grows; then the
// pour stops and the truck drives again to the next place of the chain, which lights up. The
// last place hands over to the roller instead (NextTask): the truck's input goes off, the
// gravel and the road surface to roll appear, the roller gets the input, its camera and its
// controls, and the chain's markers go away with their parent.
// Sits on a marker with a Renderer, a BoxCollider, a child 0 (the heap) and a parent; the
// truck is found two levels above its "Mixture" trigger body and carries a VehicleController
// and a Rigidbody.
// Level content sets: `Particles`, `Next` (inactive at first; unused on the last),
// `GravelParent`, `Surface`, `Roller` (with a VehicleController), `RollerCam`, `Mixture`
// (the truck, with a VehicleController), `MixtureCam`, `vehicleCtrls`, `RollerCtrls` and
// `isLast`. `Gravel` is set by the script.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class MixtureParking final : public Behaviour {
    DIGSITE_COMPONENT(MixtureParking)
public:
    Ref<GameObject> Gravel;
    Ref<GameObject> Particles;
    Ref<GameObject> Next;
    Ref<GameObject> GravelParent;
    Ref<GameObject> Surface;
    Ref<GameObject> Roller;
    Ref<GameObject> RollerCam;
    Ref<GameObject> Mixture;
    Ref<GameObject> MixtureCam;
    Ref<GameObject> vehicleCtrls;
    Ref<GameObject> RollerCtrls;
    bool isLast = false;

    void OnTriggerEnter(Collider& other) override;

    void NextTask();

    static void describe(TypeBuilder<MixtureParking>& type);

private:
    void pourDone(const Ref<GameObject>& truck);
};

}  // namespace digsite
