/*
 * Chooses one machine of a shared scene for the stored level: each group of cases switches
 * machines on or off, and most also aim the minimap, give control and switch on a camera. Unlike
 * LevelStartingMechanism, it deactivates the machines a group does not use, so the outcome depends
 * less on how the scene was authored. Levels 6 to 8 get only the clearing and the ExcCtrl panel.
 * The handles a group names are dereferenced even for machines it switches off, so they must all
 * be set.
 */
#include "level/levelstrt.h"
#include "platform/scene/game_object.h"

#include <stdexcept>
#include <string>

#include "core/Preferences.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/services/minimap.h"
#include "platform/services/services.h"

namespace digsite {

namespace {

// The machine's object must carry a VehicleController, even in the groups that only take control
// away from it.
VehicleController& vehicle(const Ref<GameObject>& machine) {
    return machine->requireComponent<VehicleController>();
}

}  // namespace

void levelstrt::describe(TypeBuilder<levelstrt>& type) {
    type.field("map", &levelstrt::map)
        .field("Excavator", &levelstrt::Excavator)
        .field("jaws", &levelstrt::jaws)
        .field("bulldozer", &levelstrt::bulldozer)
        .field("loader", &levelstrt::loader)
        .field("planner", &levelstrt::planner)
        .field("driler", &levelstrt::driler)
        .field("buldozerCam", &levelstrt::buldozerCam)
        .field("ExcavatorCam", &levelstrt::ExcavatorCam)
        .field("jawsCam", &levelstrt::jawsCam)
        .field("plannerCam", &levelstrt::plannerCam)
        .field("drillerCam", &levelstrt::drillerCam)
        .field("VehicleCtrl", &levelstrt::VehicleCtrl)
        .field("ExcCtrl", &levelstrt::ExcCtrl)
        .op("Map", &levelstrt::Map);
}

void levelstrt::Start() {
    switch (Preferences::Instance()->Level()) {
        case 1:
        case 4:
        case 5:
        case 9:
            driler->setActive(false);
            planner->setActive(false);
            jaws->setActive(false);
            loader->setActive(false);
            Excavator->setActive(false);
            bulldozer->setActive(true);
            ExcCtrl->setActive(true);
            Map(bulldozer);
            // The engine is started only for the bulldozer here and the excavator below; the
            // planner and driller groups set the control flag alone.
            vehicle(bulldozer).setEngineRunning(true);  // its driver input is the content's
            buldozerCam->setActive(true);
            break;
        case 2:
        case 3:
        case 10:
            bulldozer->setActive(false);
            driler->setActive(false);
            planner->setActive(false);
            jaws->setActive(false);
            // The excavator is activated before its controller is used and before the minimap is
            // pointed at it.
            Excavator->setActive(true);
            ExcCtrl->setActive(true);
            Map(Excavator);
            vehicle(Excavator).setEngineRunning(true);
            vehicle(Excavator).setCanControl(true);
            ExcavatorCam->setActive(true);
            break;
        case 6:
        case 7:
        case 8:
            // Their own content brings in the machine, its camera and the minimap target.
            bulldozer->setActive(false);
            driler->setActive(false);
            planner->setActive(false);
            jaws->setActive(false);
            Excavator->setActive(false);
            ExcCtrl->setActive(true);
            break;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            driler->setActive(false);
            planner->setActive(true);
            jaws->setActive(false);
            Excavator->setActive(false);
            Map(planner);
            ExcCtrl->setActive(true);
            // Control is withdrawn from machines that were just deactivated as well, so one
            // switched on again later does not answer the driver together with the planner.
            vehicle(Excavator).setCanControl(false);
            vehicle(jaws).setCanControl(false);
            vehicle(planner).setCanControl(true);
            plannerCam->setActive(true);
            break;
        case 16:
        case 17:
        case 18:
        case 19:
        case 20:
            driler->setActive(true);
            planner->setActive(false);
            jaws->setActive(false);
            Excavator->setActive(false);
            Map(driler);
            ExcCtrl->setActive(true);
            // The planner joins the list here, leaving the driller as the only one of these four
            // with control.
            vehicle(Excavator).setCanControl(false);
            vehicle(jaws).setCanControl(false);
            vehicle(planner).setCanControl(false);
            vehicle(driler).setCanControl(true);
            drillerCam->setActive(true);
            break;
        default:  // not a level of this line-up: nothing to set up
            break;
    }
}

// Dereferences target immediately, so the field passed in must be set.
void levelstrt::Map(Ref<GameObject> target) {
    map->requireComponent<Minimap>().follow(*target);
}

}  // namespace digsite
