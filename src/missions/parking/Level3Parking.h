#pragma once
// The middle of the van level (3). The van parks on the marker and, 2 seconds later, the
// worker gets out and walks to the hammer spot. There a fixed camera shows the hammer worker,
// and the hammer button strikes the broken pipe: presses one to three hammer, the fourth
// breaks it open (the pipe drops free, water bursts out, the worker flies back). Then, in
// game time: 2 s, a fade; 2 s, the worker on foot is back; 3 s, he is told to take the new
// pipe from the van, whose volume goes on; 3 s, the van's rear doors swing open over 1 s.
// Sits on a marker with a Renderer and a BoxCollider; the van is found two levels above its
// "Van" trigger body and carries a VehicleController and a Rigidbody. The hammer spot (this
// marker or a second one with this script) is reached by the worker ("Player") and has two
// children with Renderers.
// Level content sets: `VanCam`, `Worker`, `WorkerCam`, `WorkerIndicator`, `AnimCam`,
// `HammerWorker` (with an Animator: "HitHammer", "FlyBack"), `Pipe` (with a kinematic
// Rigidbody), `HammerBtn` (runs Work), `Water`, `fader` (carries Faderr), `LDoor`, `RDoor`,
// `VanPipe` (the new pipe, with its BoxCollider off), `RuntimeInstr` (carries the RunTimeInst
// popup), `VehicleCtrls` and `WorkerCtrls`. `hitcounter` (0 at first) counts the presses.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class Level3Parking final : public Behaviour {
    DIGSITE_COMPONENT(Level3Parking)
public:
    Ref<GameObject> VanCam;
    Ref<GameObject> Worker;
    Ref<GameObject> WorkerCam;
    Ref<GameObject> WorkerIndicator;
    Ref<GameObject> AnimCam;
    Ref<GameObject> HammerWorker;
    Ref<GameObject> Pipe;
    Ref<GameObject> HammerBtn;
    Ref<GameObject> Water;
    Ref<GameObject> fader;
    Ref<GameObject> LDoor;
    Ref<GameObject> RDoor;
    Ref<GameObject> VanPipe;
    Ref<GameObject> RuntimeInstr;
    Ref<GameObject> VehicleCtrls;
    Ref<GameObject> WorkerCtrls;
    int hitcounter = 0;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    void Work();

    static void describe(TypeBuilder<Level3Parking>& type);

private:
    void parkVan(GameObject& body);
    void reachHammerSpot();
    Routine NextTask();
    Routine AfterWork();
};

}  // namespace digsite
