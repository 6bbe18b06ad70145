/*
 * Moves play from the walking worker to the bulldozer within one trigger call, with no waiting.
 * The worker's buttons, body and camera go off, their bulldozer counterparts come on, and the
 * level number then decides which parking marker is shown.
 */
#include "missions/parking/BuldozerHandMechanim.h"

#include "missions/parking/park_steps.h"
#include "missions/pipes/carry_steps.h"
#include "platform/content/type_registry.h"
#include "platform/physics/collider.h"

namespace digsite {

using namespace missions;

namespace {

// Positions in the child list of the trigger's object; reordering those children in content would
// switch the wrong ones.
constexpr int kFigureChild = 0;
constexpr int kWaitingChild = 1;

}  // namespace

void BuldozerHandMechanim::describe(TypeBuilder<BuldozerHandMechanim>& type) {
    type.field("WorkerCam", &BuldozerHandMechanim::WorkerCam)
        .field("Buldozer", &BuldozerHandMechanim::Buldozer)
        .field("BuldozerCam", &BuldozerHandMechanim::BuldozerCam)
        .field("Parking", &BuldozerHandMechanim::Parking)
        .field("ParkingL2", &BuldozerHandMechanim::ParkingL2)
        .field("WorkerBtns", &BuldozerHandMechanim::WorkerBtns)
        .field("VehicleControl", &BuldozerHandMechanim::VehicleControl)
        .field("PlayerSurvivalCollid", &BuldozerHandMechanim::PlayerSurvivalCollid);
}

void BuldozerHandMechanim::OnTriggerEnter(Collider& other) {
    GameObject& worker = other.gameObject();
    if (!worker.compareTag("Player")) return;
    WorkerBtns->setActive(false);
    VehicleControl->setActive(true);
    // The object switched off is the very one that entered, so the "Player" tag has to sit on the
    // worker's own object.
    worker.setActive(false);
    childAt(gameObject(), kFigureChild, "worker figure").setActive(true);
    childAt(gameObject(), kWaitingChild, "waiting sign").setActive(false);
    WorkerCam->setActive(false);
    BuldozerCam->setActive(true);
    setDriverInput(*Buldozer, true);
    // Level 1 also turns PlayerSurvivalCollid off; level 2 leaves it as it is.
    if (currentLevel() == 1) {
        Parking->setActive(true);
        PlayerSurvivalCollid->setActive(false);
    }
    if (currentLevel() == 2) ParkingL2->setActive(true);
}

}  // namespace digsite
